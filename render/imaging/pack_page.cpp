// Packing to one bit per dot, in place in the raster's buffer. Byte i of row y lands at
// y * bytesPerRow + i, never after y * stride + 8 i where its values are read, so each byte is
// written only once all values it replaces have been read.
#include "render/imaging/pack_page.h"

#include <algorithm>
#include <cstring>

namespace vem {

namespace {

constexpr int32_t kBlock = 256;

// Eight values to one byte, the first value in bit 7.
inline uint8_t packEight(const uint8_t* p) {
    uint8_t byte = 0;
    for (int k = 0; k < 8; ++k) byte |= static_cast<uint8_t>((p[k] != 0) << (7 - k));
    return byte;
}

}  // namespace

PackedPage packPage(PageRaster&& raster) {
    PackedPage page;
    page.rows = raster.height;
    page.widthDots = raster.width;
    page.bytesPerRow = raster.stride / 8;
    page.totalBytes =
        static_cast<std::size_t>(page.bytesPerRow) * static_cast<std::size_t>(page.rows);
    page.buffer = std::move(raster.pixels);
    uint8_t* base = page.buffer.get();
    for (int32_t y = 0; y < page.rows; ++y) {
        const uint8_t* src = base + static_cast<std::size_t>(y) * raster.stride;
        uint8_t* dst = base + static_cast<std::size_t>(y) * page.bytesPerRow;
        // Packed into a local block first: stores into the shared buffer would otherwise keep
        // the compiler from reading ahead (each might change a value still to be read), which
        // makes the loop several times slower.
        for (int32_t i = 0; i < page.bytesPerRow; i += kBlock) {
            const int32_t n = std::min(kBlock, page.bytesPerRow - i);
            uint8_t block[kBlock];
            for (int32_t j = 0; j < n; ++j) block[j] = packEight(src + 8 * (i + j));
            std::memcpy(dst + i, block, static_cast<std::size_t>(n));
        }
    }
    raster = PageRaster{};
    return page;
}

}  // namespace vem
