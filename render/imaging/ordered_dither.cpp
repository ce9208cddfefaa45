// Ordered dithering with the 4 x 4 Bayer matrix: a pixel is white when it is above 16 times the
// matrix value at its place, so 0 stays black and 255 white. The matrix is anchored at the
// page's bottom-left corner, where the row order of the halftoning starts.
#include <cstdint>

#include "render/imaging/halftone_methods.h"

namespace vem::halftone {

namespace {

constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

void orderedDither(PageRaster& raster) {
    for (int32_t y = 0; y < raster.height; ++y) {
        const uint8_t* m = kBayer[(raster.height - 1 - y) & 3];
        const int thresholds[4] = {16 * m[0], 16 * m[1], 16 * m[2], 16 * m[3]};
        uint8_t* p = raster.row(y);
        for (int32_t x = 0; x < raster.width; ++x) p[x] = p[x] > thresholds[x & 3] ? 255 : 0;
    }
}

}  // namespace vem::halftone
