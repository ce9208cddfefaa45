// Packing to one bit per dot, in place in the raster's buffer. Byte i of row y lands at
// y * bytesPerRow + i, never after y * stride + 8 i where its values are read, so each byte is
// written only once all values it replaces have been read.
#include <cstring>

#include "render/imaging/pack_page.h"

namespace vem {

namespace {

// Eight values to one byte, the first value in bit 7: each byte's top bit is set when the byte
// is not 0, then a multiplication gathers the eight top bits into the top byte.
inline uint8_t packEight(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    const uint64_t nonzero = (((v & kLow7) + kLow7) | v) & ~kLow7;
    // Value k's bit, at 8k after the shift, must reach bit 63 - k: one constant with bits
    // 63 - 9k for k = 0..7. The other products land on distinct bits outside the top byte, so
    // nothing carries into it.
    constexpr uint64_t kGather = 0x8040201008040201ULL;
    return static_cast<uint8_t>(((nonzero >> 7) * kGather) >> 56);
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
        for (int32_t i = 0; i < page.bytesPerRow; ++i) dst[i] = packEight(src + 8 * i);
    }
    raster = PageRaster{};
    return page;
}

}  // namespace vem
