// Page geometry: scaling to the print width, quarter and half turns, placement with offsets and
// alignment, and the trimming of blank rows (paper saving). Stages that change the size build a
// new raster and, when they cannot get it, leave the page as it was and say so.
#pragma once

#include <cstdint>

#include "render/imaging/page_raster.h"
#include "render/imaging/stage_status.h"

namespace vem {

// Lengths in micrometres to pixels, in integer arithmetic with 64-bit intermediates (results
// saturate at the int32 range):
// - renderDpi x um / 25400: the print width and device width in render pixels;
// - ((renderDpi x (um / 100) + 127) / 254) / factor: offsets and the VML canvas in printer
//   pixels (every division truncating toward zero).
int32_t renderPixels(int32_t renderDpi, int32_t micrometres);
int32_t printerPixels(int32_t renderDpi, int32_t micrometres, int factor);

// Columns left..right and rows top..bottom (right and bottom exclusive) around every pixel that
// is not 255, widened by the margins of scaling mode 1; all zero for a page with no such pixel.
struct ContentBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const ContentBox&) const = default;
};
ContentBox findContentBox(const PageRaster& raster);

// Resamples to width x height: each axis that grows is interpolated bilinearly between pixel
// centres, each axis that shrinks is area-averaged. A width or height below 1, or the size the
// raster already has, leaves it unchanged. New rows are padded with 255.
Status resamplePage(PageRaster& raster, int64_t width, int64_t height);

struct ScaleSettings {
    int scalingMode = 0;      // 0 none, 1 fit, 2 print width, 3 shrink oversized, 4 crop oversized
    int32_t printWidth = 0;   // tw, in render pixels
    int32_t deviceWidth = 0;  // dw, in render pixels
    int dmOrientation = 1;    // 1 portrait
};

// The scaling stage on the grey page at render resolution, before halftoning.
Status scalePage(PageRaster& raster, const ScaleSettings& settings);

// A quarter turn clockwise: the new raster is height wide and width high, new (x, y) = old
// (y, height - 1 - x). New rows are padded with 0.
Status turnQuarter(PageRaster& raster);

// A half turn, in place: new (x, y) = old (width - 1 - x, height - 1 - y); filler set to 0.
Status turnHalf(PageRaster& raster);

// The turns of the page pipeline after mirror: landscape (any orientation but 1) without the
// half-turn bit 0x80 three quarter turns, landscape with it one, portrait with it a half turn;
// then another half turn for TSPL (languageIndex 2) with bit 0x4. The turns are combined into
// one pass with the same result.
Status turnPage(PageRaster& raster, int dmOrientation, uint32_t optionFlags,
                uint32_t languageIndex);

struct Placement {
    int32_t canvasWidth = 0;   // VML: the device page in printer pixels; otherwise the raster's
    int32_t canvasHeight = 0;  // own width and height
    int32_t offsetX = 0;       // printer pixels, signed
    int32_t offsetY = 0;
    uint32_t optionFlags = 0;  // alignment: 0x10 left, 0x20 centre, 0x40 right (within 0x70)
};

// The canvas for the non-VML languages: the raster itself, so alignment has no effect.
Placement placementOnRaster(const PageRaster& raster, int32_t offsetX, int32_t offsetY,
                            uint32_t optionFlags);

// Places the page on a white canvas with the offsets and the alignment. Offsets that put the
// page wholly outside the canvas leave it unchanged.
Status placePage(PageRaster& raster, const Placement& placement);

// Continuous paper (stockFlags 0x8) without a paper-saving choice saves at both ends.
int effectivePaperSaving(uint32_t stockFlags, int paperSaving);

// Paper saving: mode 1 trims blank rows at the top, 2 at the bottom, 3 both; any other mode
// does nothing. A trimmed margin of more than 10 rows keeps 10 blank rows. The page is trimmed
// within its own buffer, so trimming needs no memory of its own.
Status trimBlankRows(PageRaster& raster, int paperSaving);

}  // namespace vem
