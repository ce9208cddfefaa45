// The page handed to the writers: one bit per dot, bit 7 of each byte the leftmost dot, rows from
// the top; a bit is 1 where the raster byte was not 0. The pipeline inverts the whole page for
// the languages that print the 1 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "render/imaging/page_raster.h"

namespace vem {

struct PackedPage {
    int32_t rows = 0;
    int32_t widthDots = 0;    // the raster's width; the packed rows may hold filler dots after it
    int32_t bytesPerRow = 0;  // raster stride / 8, rounded down
    std::size_t totalBytes = 0;
    PixelBuffer buffer;  // the raster's buffer, packed in place

    std::span<uint8_t> bytes() { return {buffer.get(), totalBytes}; }
    std::span<const uint8_t> bytes() const { return {buffer.get(), totalBytes}; }
};

// Packs the rows in place, walking the full stride of each row: every eighth value completes a
// byte and a stride that is not a multiple of 8 drops its last values. Takes over the raster's
// buffer; allocates nothing.
PackedPage packPage(PageRaster&& raster);

}  // namespace vem
