// Paper saving: blank rows (all pixels 255, filler not counted) are trimmed at the top, the
// bottom or both, keeping 10 blank rows of a longer margin.
#include <cstring>

#include "render/imaging/geometry.h"

namespace vem {

namespace {

bool blankRow(const PageRaster& raster, int32_t y) {
    const uint8_t* p = raster.row(y);
    for (int32_t x = 0; x < raster.width; ++x) {
        if (p[x] != 255) return false;
    }
    return true;
}

}  // namespace

int effectivePaperSaving(uint32_t stockFlags, int paperSaving) {
    return (stockFlags & 0x8) != 0 && paperSaving == 0 ? 3 : paperSaving;
}

Status trimBlankRows(PageRaster& raster, int paperSaving) {
    constexpr const char* kStage = "trimBlankRows";
    if (paperSaving < 1 || paperSaving > 3 || !raster.pixels) return stageDone(kStage);
    const int32_t h = raster.height;
    int32_t top = 0, end = h;
    if (paperSaving != 2) {
        while (top < h && blankRow(raster, top)) ++top;
    }
    if (paperSaving != 1) {
        // The bottom trim leaves the 20 rows below the trimmed top alone.
        for (int32_t r = h - 1; top + 20 < r && blankRow(raster, r); --r) end = r;
    }
    const int32_t first = top <= 10 ? top : top - 10;
    const int32_t last = h - end <= 10 ? end : end + 10;
    if (first == 0 && last == h) return stageDone(kStage);
    // The rows that stay move up within the page's own buffer: a second page-sized buffer would
    // be the largest allocation of a long receipt. The rows past the new height stay allocated
    // until the page is released.
    if (last > first && first > 0) {
        std::memmove(raster.row(0), raster.row(first),
                     static_cast<std::size_t>(last - first) * raster.stride);
    }
    raster.height = last - first;
    return stageDone(kStage);
}

}  // namespace vem
