// Halftoning: the grey page to black and white by the user's method, then the reduction from the
// render resolution to the printer's.
#pragma once

#include <cstdint>

#include "render/imaging/page_raster.h"
#include "render/imaging/stage_status.h"

namespace vem {

enum class Halftone : uint8_t {
    FloydSteinberg,
    Burkes,
    Stucki,
    JarvisJudiceNinke,
    Sierra,
    StevensonArce,
    Bayer4x4,           // ordered, thresholds 16 x matrix value (17 levels)
    FixedThreshold,     // above 128 white
    AdaptiveThreshold,  // 8 x 8 boxes, local and page thresholds blended half and half
};

// The method a page is halftoned with for a DitherMethod value: 0 and 9 Floyd-Steinberg,
// 1 adaptive threshold, 2 to 6 the other error diffusions, 7 Bayer, 8 and above 9 fixed threshold.
Halftone pageHalftone(uint32_t ditherMethod);

// The dithering the watermark canvas gets for the same value, which is the dither table's own
// numbering: 1 and 7 Bayer, 2 to 6 as for the page, every other value Floyd-Steinberg.
Halftone canvasDither(uint32_t ditherMethod);

// Black and white in place: afterwards every pixel is 0 or 255 and the filler is untouched.
// Rows are taken from the page's bottom row to its top row, each from left to right, which is
// also where the Bayer matrix and the adaptive boxes are anchored (bottom-left corner).
// Fails only when a working buffer cannot be had; the raster may then be partly converted.
Status halftoneInPlace(PageRaster& raster, Halftone method);

// Average f x f blocks into a new raster of width / f by height / f and take the nearer of black
// and white; a block exactly half white becomes black. Blocks are anchored at the bottom-left
// corner, so the width % f rightmost columns and the height % f top rows are dropped. The new
// rows are padded with 0. On failure the raster is unchanged.
Status reducePage(PageRaster& raster, int factor);

// The halftoning stage: `ditherMethod` as pageHalftone maps it, then the reduction by
// factor = lowResEnhance + 1. The result is width / factor by height / factor, only 0 and 255,
// rows padded with 0. Fails with InvalidInput for a factor below 1 and with NoMemory when the
// result raster cannot be had; the page is then to be skipped.
Status halftonePage(PageRaster& raster, uint32_t ditherMethod, int factor);

}  // namespace vem
