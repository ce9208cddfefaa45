// Small rasters for the page stage tests: built from rows of values, random grey pages, and the
// pixels and filler read back.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "render/imaging/page_raster.h"

namespace vem::test {

using Rows = std::vector<std::vector<uint8_t>>;

// A raster whose pixel rows are `rows` (all the same length) and whose filler is `filler`.
PageRaster rasterOf(const Rows& rows, uint8_t filler = 255);

// A raster of uniform value.
PageRaster uniformRaster(int32_t width, int32_t height, uint8_t value, uint8_t filler = 255);

// Deterministic pseudo-random grey values; `levels` 2 gives only 0 and 255.
PageRaster randomRaster(int32_t width, int32_t height, uint32_t seed, int levels = 256);

PageRaster copyOf(const PageRaster& raster);

// The pixel rows without filler, and the filler bytes of all rows in order.
Rows pixelsOf(const PageRaster& raster);
std::vector<uint8_t> fillerOf(const PageRaster& raster);

// True when every pixel is 0 or 255.
bool onlyBlackAndWhite(const PageRaster& raster);

}  // namespace vem::test
