// The content box of scaling mode 1: the extent of every pixel that is not white, with 10 columns
// on either side, 9 rows above and 11 below, pulled to the page edge when it comes within 10
// pixels of it.
#include <algorithm>

#include "render/imaging/geometry.h"

namespace vem {

ContentBox findContentBox(const PageRaster& raster) {
    int32_t xmin = INT32_MAX, xmax = -1, ymin = INT32_MAX, ymax = -1;
    for (int32_t y = 0; y < raster.height; ++y) {
        const uint8_t* p = raster.row(y);
        int32_t first = 0;
        while (first < raster.width && p[first] == 255) ++first;
        if (first == raster.width) continue;
        int32_t last = raster.width - 1;
        while (p[last] == 255) --last;
        xmin = std::min(xmin, first);
        xmax = std::max(xmax, last);
        ymin = std::min(ymin, y);
        ymax = y;
    }
    if (ymax < 0) return {};
    ContentBox box{xmin - 10, ymin - 9, xmax + 10, ymax + 11};
    if (box.left < 10) box.left = 0;
    if (box.top < 10) box.top = 0;
    if (box.right > raster.width - 10) box.right = raster.width;
    if (box.bottom > raster.height - 10) box.bottom = raster.height;
    return box;
}

}  // namespace vem
