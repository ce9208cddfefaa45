// Top-down BMP files (negative height) for the diagnostic pictures of the page stages.
#include "render/imaging/diagnostic_bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace vem {

namespace {

// Offset of the info header and part of the pixel-data offset written at byte 10.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
// Rows are gathered into one buffer of whole padded rows so that a large page goes out in few
// writes instead of one per row.
constexpr std::size_t kChunkBytes = 1 << 16;  // rows are written in blocks of about this size

// memcpy stores the value in the host's byte order.
void put16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
void put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Both headers; nothing when the file would not fit the format's 32-bit sizes.
std::optional<std::array<uint8_t, kFileHeaderBytes + kInfoHeaderBytes>> bitmapHeaders(
    int32_t width, int32_t height, int bitsPerPixel, std::size_t paletteBytes) {
    // A zero or negative size gives no headers, so every save of an empty picture reports false.
    if (width <= 0 || height <= 0) return std::nullopt;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 15 bytes, (15 + 3) &
    // ~3 = 16.
    const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel / 8 + 3) & ~uint64_t(3);
    const uint64_t imageBytes = rowBytes * uint64_t(height);
    const uint64_t offset = kFileHeaderBytes + kInfoHeaderBytes + paletteBytes;
    // The size field at byte 2 is 32 bits wide, so a larger file cannot be described.
    if (offset + imageBytes > UINT32_MAX) return std::nullopt;
    std::array<uint8_t, kFileHeaderBytes + kInfoHeaderBytes> h{};
    h[0] = 'B';
    h[1] = 'M';
    put32(&h[2], static_cast<uint32_t>(offset + imageBytes));
    put32(&h[10], static_cast<uint32_t>(offset));
    uint8_t* info = h.data() + kFileHeaderBytes;
    put32(info, kInfoHeaderBytes);
    put32(info + 4, static_cast<uint32_t>(width));
    put32(info + 8, static_cast<uint32_t>(-height));  // negative: rows from the top
    put16(info + 12, 1);
    put16(info + 14, static_cast<uint16_t>(bitsPerPixel));
    put32(info + 20, static_cast<uint32_t>(imageBytes));
    // 256 entries for the grey picture, 0 for the 24-bit one.
    put32(info + 32, paletteBytes / 4);
    return h;
}

}  // namespace

bool diagnosticFolderExists() {
    return platform::pathExists(kDiagnosticFolder);
}

std::u16string diagnosticPagePath(std::u16string_view stem, int32_t job, int32_t page) {
    std::u16string name(stem);
    name +=
        platform::fromAnsi("_job" + std::to_string(job) + "_page" + std::to_string(page) + ".bmp");
    return platform::joinPath(kDiagnosticFolder, name);
}

bool saveBitmap24(std::u16string_view path, const uint8_t* bgr, int32_t width, int32_t height,
                  std::size_t rowDistance) {
    const auto headers = bitmapHeaders(width, height, 24, 0);
    if (!headers || bgr == nullptr) return false;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    // The padding bytes of the chunk are zeroed once at allocation and never touched by the row
    // copies, so every padded row ends in zeros.
    const std::size_t paddedRow = (rowBytes + 3) & ~std::size_t(3);
    platform::File file = platform::File::open(path, platform::FileMode::WriteReplace);
    if (!file.isOpen() || !file.write(headers->data(), headers->size())) return false;
    try {
        // A row of 1000 pixels pads to 3000 bytes, giving 65536 / 3000 = 21 rows per chunk; a row
        // wider than the chunk size still gets one row per block.
        const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / paddedRow);
        std::vector<uint8_t> chunk(rowsPerChunk * paddedRow, 0);
        for (int32_t y = 0; y < height;) {
            std::size_t used = 0;
            for (std::size_t r = 0; r < rowsPerChunk && y < height; ++r, ++y) {
                std::memcpy(chunk.data() + used, bgr + static_cast<std::size_t>(y) * rowDistance,
                            rowBytes);
                used += paddedRow;
            }
            // A failed write stops at once and leaves a partly written file behind.
            if (!file.write(chunk.data(), used)) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool saveSurfaceBitmap(std::u16string_view path, const PageSurface& surface) {
    // The source rows must hold at least 3 bytes per pixel or the copy in saveBitmap24 would read
    // past each row; a negative width counts as 0 here and is rejected by the headers.
    if (surface.rowDistance() < 3 * static_cast<std::size_t>(std::max(surface.width, 0))) {
        return false;
    }
    return saveBitmap24(path, surface.bits, surface.width, surface.height, surface.rowDistance());
}

bool saveGreyBitmap(std::u16string_view path, const PageRaster& raster) {
    constexpr std::size_t kPaletteBytes = 256 * 4;
    const auto headers = bitmapHeaders(raster.width, raster.height, 8, kPaletteBytes);
    if (!headers || !raster.pixels) return false;
    std::array<uint8_t, kPaletteBytes> palette{};
    for (int i = 0; i < 256; ++i) {
        // Blue, green and red all equal i, the fourth byte of each entry staying 0.
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<uint8_t>(i);
    }
    platform::File file = platform::File::open(path, platform::FileMode::WriteReplace);
    // The raster's stride is the BMP row size of an 8-bit picture, so its rows go out as they
    // are, filler included.
    return file.isOpen() && file.write(headers->data(), headers->size()) &&
           file.write(palette.data(), palette.size()) &&
           file.write(raster.pixels.get(), raster.byteCount());
}

}  // namespace vem
