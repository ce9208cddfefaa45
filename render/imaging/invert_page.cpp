// Negative: every pixel v becomes 255 - v, on every row of the page.
#include "render/imaging/adjustments.h"

namespace vem {

void invertPage(PageRaster& raster) {
    if (!raster.pixels) return;
    for (int32_t y = 0; y < raster.height; ++y) {
        uint8_t* p = raster.row(y);
        for (int32_t x = 0; x < raster.width; ++x) p[x] = static_cast<uint8_t>(255 - p[x]);
    }
}

}  // namespace vem
