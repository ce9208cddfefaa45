// The fixed threshold: above 128 white, 128 and below black.
#include "render/imaging/halftone_methods.h"

namespace vem::halftone {

void fixedThreshold(PageRaster& raster) {
    for (int32_t y = 0; y < raster.height; ++y) {
        uint8_t* p = raster.row(y);
        for (int32_t x = 0; x < raster.width; ++x) p[x] = p[x] > 128 ? 255 : 0;
    }
}

}  // namespace vem::halftone
