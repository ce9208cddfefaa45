// Pixel operations that change values or mirror the page without changing its size: contrast,
// brightness and grey conversion on the 24-bit surface; mirror and negative on the raster.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/imaging/page_raster.h"
#include "render/imaging/stage_status.h"

namespace vem {

// Contrast on the three channels of `count` pixels (3 x count bytes) in place. `contrast` is the
// colour adjustment's -100..+100; 0 leaves the pixels unchanged.
void adjustContrast(uint8_t* pixels, std::size_t count, int contrast);

// Brightness (-100..+100) on the three channels of `count` pixels in place.
void adjustBrightness(uint8_t* pixels, std::size_t count, int brightness);

// Grey conversion of the surface into `grey`, which must already be width x height of the
// surface (the pipeline allocates it first); each row gets its width of grey values followed by
// 255 filler. Fails, leaving `grey` untouched, when the sizes disagree or the surface's rows are
// shorter than 3 x width bytes.
Status toGrey(const PageSurface& surface, PageRaster& grey);

// The same grey page written over the surface's own bytes, row y at y x stride: a page-sized
// buffer less, and the grey page is made where the surface already sits in memory. The raster
// borrows the bytes, so it must not outlive the surface. Nothing, with the surface untouched,
// when its rows are shorter than the raster's.
std::optional<PageRaster> greyOverSurface(const PageSurface& surface);

// Mirror in place. Portrait pages (dmOrientation 1) reverse the pixels of every row, the filler
// staying where it is; any other orientation exchanges whole rows top to bottom.
void mirrorPage(PageRaster& raster, int dmOrientation);

// Negative in place: every pixel v becomes 255 - v; the filler is not touched.
void invertPage(PageRaster& raster);

}  // namespace vem
