// Drawing the test page into a 24-bit page surface: plain text and the logo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vem::setup {

struct Canvas {
    uint8_t* scan0;
    std::ptrdiff_t rowBytes;
    int32_t width;
    int32_t height;
};

// Text from (left, top), lines broken at line feeds (carriage returns are ignored), no word
// wrap; glyphs that leave the clip rectangle are cut. Characters outside printable ASCII are
// drawn as '?'.
void drawTextBlock(const Canvas& canvas, int left, int top, int right, int bottom,
                   std::string_view text);

// The setup program's logo with its top-left corner at (x, y), at its own size.
void drawLogo(const Canvas& canvas, int x, int y);

}  // namespace vem::setup
