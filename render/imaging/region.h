// Rectangles of a raster copied or resampled into a new raster; shared by the scaling stage and
// resamplePage.
#pragma once

#include <optional>

#include "render/imaging/page_raster.h"

namespace vem {

struct Region {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The region (inside the raster) as a new raster, rows padded with 255; nothing without memory.
std::optional<PageRaster> copyRegion(const PageRaster& raster, const Region& region);

// The region resampled to width x height (both at least 1): bilinear along an axis that grows,
// area average along one that shrinks. Nothing without memory or when the size is refused.
std::optional<PageRaster> resampleRegion(const PageRaster& raster, const Region& region,
                                         int64_t width, int64_t height);

}  // namespace vem
