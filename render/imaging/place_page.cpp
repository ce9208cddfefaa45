// Placement: the page on a white canvas, shifted by the offsets and, where it is narrower than
// the canvas, aligned by the option bits. The result is canvas-wide and as high as the page
// reaches, cut at the canvas height.
#include <algorithm>
#include <cstring>

#include "render/imaging/geometry.h"
#include "settings/devmode.h"

namespace vem {

Placement placementOnRaster(const PageRaster& raster, int32_t offsetX, int32_t offsetY,
                            uint32_t optionFlags) {
    return {raster.width, raster.height, offsetX, offsetY, optionFlags};
}

Status placePage(PageRaster& raster, const Placement& p) {
    constexpr const char* kStage = "placePage";
    if (p.canvasWidth < 0 || p.canvasHeight < 0) {
        return stageFailed(StageCode::InvalidInput, kStage, "negative canvas size");
    }
    const int64_t w = raster.width, h = raster.height;
    const int64_t ox = p.offsetX, oy = p.offsetY;
    const int64_t cw = p.canvasWidth, ch = p.canvasHeight;
    if (!raster.pixels || ox + w <= 0 || oy + h <= 0 || ox >= cw || oy >= ch) {
        return stageDone(kStage);
    }
    int64_t align = 0;
    if (w < cw) {
        constexpr uint32_t kAlignment = kOptionAlignLeft | kOptionAlignCentre | kOptionAlignRight;
        if ((p.optionFlags & kAlignment) == kOptionAlignCentre) align = (cw - w) / 2;
        if ((p.optionFlags & kAlignment) == kOptionAlignRight) align = cw - w;
    }
    const int64_t x0 = align + ox;
    const int64_t height = std::min(ch, h + oy);
    auto out = makeRaster(cw, height, 255);
    if (!out) return stageFailed(StageCode::NoMemory, kStage, "no memory for the placed page");
    const int64_t srcX = std::max<int64_t>(-x0, 0), dstX = std::max<int64_t>(x0, 0);
    // With right alignment and a large offset the page can start past the canvas edge; then no
    // column is copied rather than a negative count.
    const int64_t n = std::min(w - srcX, cw - dstX);
    const int64_t srcY = std::max<int64_t>(-oy, 0);
    for (int64_t y = std::max<int64_t>(oy, 0), sy = srcY; n > 0 && y < height; ++y, ++sy) {
        std::memcpy(out->row(static_cast<int32_t>(y)) + dstX,
                    raster.row(static_cast<int32_t>(sy)) + srcX, static_cast<std::size_t>(n));
    }
    raster = std::move(*out);
    return stageDone(kStage);
}

}  // namespace vem
