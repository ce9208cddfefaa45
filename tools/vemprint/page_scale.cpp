// The scale a page is drawn at and the rows it covers.
#include <algorithm>
#include <cmath>

#include "tools/vemprint/page_source.h"

namespace vem::print {

double pageScale(const PageExtent& extent, Fit fit, int32_t surfaceWidth, uint32_t logPixels) {
    if (fit == Fit::Width) return double(surfaceWidth) / extent.width;
    if (extent.unitsPerInch <= 0) return 1.0;
    return double(logPixels) / extent.unitsPerInch;
}

int64_t coveredRows(const PageExtent& extent, double scale) {
    const double rows = std::ceil(extent.height * scale - 1e-9);
    return std::max<int64_t>(1, static_cast<int64_t>(std::min(rows, 1e12)));
}

}  // namespace vem::print
