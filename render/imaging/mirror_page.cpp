// Mirror: portrait pages left to right within each row, other orientations top to bottom.
#include <algorithm>

#include "render/imaging/adjustments.h"
#include "settings/devmode.h"

namespace vem {

void mirrorPage(PageRaster& raster, int dmOrientation) {
    if (!raster.pixels) return;
    if (dmOrientation == DMORIENT_PORTRAIT) {
        for (int32_t y = 0; y < raster.height; ++y) {
            std::reverse(raster.row(y), raster.row(y) + raster.width);
        }
        return;
    }
    for (int32_t top = 0, bottom = raster.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(raster.row(top), raster.row(top) + raster.stride, raster.row(bottom));
    }
}

}  // namespace vem
