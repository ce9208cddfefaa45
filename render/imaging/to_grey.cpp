// Grey conversion of the 24-bit surface: g = (15 blue + 75 green + 38 red) / 128.
#include <cstring>
#include <vector>

#include "platform/pixel_loops.h"
#include "render/imaging/adjustments.h"

namespace vem {

namespace {

VEM_PIXEL_LOOP void greyRow(const uint8_t* bgr, uint8_t* out, int32_t width) {
    for (int32_t x = 0; x < width; ++x, bgr += 3) {
        out[x] = static_cast<uint8_t>((15 * bgr[0] + 75 * bgr[1] + 38 * bgr[2]) >> 7);
    }
}

}  // namespace

Status toGrey(const PageSurface& surface, PageRaster& grey) {
    constexpr const char* kStage = "toGrey";
    if (grey.width != surface.width || grey.height != surface.height || !grey.pixels) {
        return stageFailed(StageCode::InvalidInput, kStage, "raster and surface sizes differ");
    }
    if (surface.height <= 0 || surface.width <= 0) return stageDone(kStage);
    const std::size_t distance = surface.rowDistance();
    if (surface.bits == nullptr || distance < 3 * static_cast<std::size_t>(surface.width)) {
        return stageFailed(StageCode::InvalidInput, kStage, "surface rows too short");
    }
    for (int32_t y = 0; y < surface.height; ++y) {
        uint8_t* out = grey.row(y);
        greyRow(surface.bits + y * distance, out, surface.width);
        std::memset(out + surface.width, 255, grey.stride - grey.width);
    }
    return stageDone(kStage);
}

std::optional<PageRaster> greyOverSurface(const PageSurface& surface) {
    const std::size_t distance = surface.rowDistance();
    const auto stride = rasterStride(surface.width);
    if (!surface.bits || surface.width <= 0 || surface.height <= 0 || !stride ||
        distance < 3 * static_cast<std::size_t>(surface.width) ||
        static_cast<std::size_t>(*stride) > distance) {
        return std::nullopt;
    }
    // Grey row y ends at (y + 1) x stride, never past the start of surface row y + 1, so it only
    // covers surface rows already read. Each row is made aside first, since its start overlaps
    // the surface row it is made from.
    std::vector<uint8_t> row(static_cast<std::size_t>(*stride), 255);
    for (int32_t y = 0; y < surface.height; ++y) {
        greyRow(surface.bits + y * distance, row.data(), surface.width);
        std::memcpy(surface.bits + static_cast<std::size_t>(y) * *stride, row.data(), row.size());
    }
    PageRaster grey;
    grey.width = surface.width;
    grey.height = surface.height;
    grey.stride = *stride;
    grey.pixels = PixelBuffer(surface.bits, PixelRelease(false));
    return grey;
}

}  // namespace vem
