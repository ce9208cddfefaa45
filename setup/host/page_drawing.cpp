// Text in a fixed 12 x 24 dot face (about 3 mm high at 203 dpi) and the logo from its embedded
// 1-bit BMP.
#include "setup/host/page_drawing.h"

#include <algorithm>
#include <string>

namespace vem::setup {

extern const uint8_t kLogoBmp[];
extern const std::size_t kLogoBmpSize;

namespace {

constexpr int kGlyphWidth = 12, kGlyphHeight = 24;
constexpr uint16_t kGlyphs[95][kGlyphHeight] = {
#include "setup/host/glyphs.inc"
};

// Paints the half-open rectangle [x0,x1) by [y0,y1) in one grey, written to all three bytes of
// each pixel. The rectangle is clipped to the canvas and to clipRight/clipBottom. If clipping
// leaves nothing, no byte is written, because the row end is never left of x0.
void fill(const Canvas& c, int x0, int y0, int x1, int y1, int clipRight, int clipBottom,
          uint8_t grey) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min({x1, c.width, clipRight});
    y1 = std::min({y1, c.height, clipBottom});
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = c.scan0 + y * c.rowBytes;
        std::fill(row + x0 * 3, row + std::max(x0, x1) * 3, grey);
    }
}

// Builds an unsigned little-endian value of `bytes` bytes, up to 4, starting from the last byte.
// For example, bytes 0x3E 0x00 give 62.
uint32_t readLe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

void drawTextBlock(const Canvas& canvas, int left, int top, int right, int bottom,
                   std::string_view text) {
    int x = left, y = top;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\r') continue;
        if (ch == '\n') {
            x = left;
            y += kGlyphHeight;
            continue;
        }
        // One '?' per UTF-8 character, not per byte.
        if (ch >= 0x80 && ch < 0xC0) continue;
        // Any byte outside 32..126, including a UTF-8 lead byte, gets the '?' glyph. The table
        // starts at the space character, so the index is the byte minus 32.
        const uint16_t* rows = kGlyphs[(ch >= 32 && ch < 127 ? ch : '?') - 32];
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < kGlyphWidth; ++col) {
                // Bit 15 of each row word is the leftmost column, so only the top 12 bits of a row
                // are ever tested.
                if (rows[row] & (0x8000 >> col)) {
                    fill(canvas, x + col, y + row, x + col + 1, y + row + 1, right, bottom, 0);
                }
            }
        }
        x += kGlyphWidth;
    }
}

void drawLogo(const Canvas& canvas, int x, int y) {
    const uint8_t* bmp = kLogoBmp;
    if (kLogoBmpSize < 62 || bmp[0] != 'B' || bmp[1] != 'M') return;
    const uint32_t offset = readLe(bmp + 10, 4);
    const int32_t width = int32_t(readLe(bmp + 18, 4));
    const int32_t rawHeight = int32_t(readLe(bmp + 22, 4));
    // Only 1-bit-per-pixel images are drawn. A negative height marks rows stored top-down, and a
    // zero width or height draws nothing.
    if (readLe(bmp + 28, 2) != 1 || width <= 0 || rawHeight == 0) return;
    const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    // Each row is padded to whole 32-bit words. A 100-pixel row needs 13 bytes, which rounds to
    // 16: (100 + 31) / 32 * 4 = 16.
    const std::size_t stride = (std::size_t(width) + 31) / 32 * 4;
    if (offset + stride * height > kLogoBmpSize) return;
    const uint8_t* palette = bmp + 14 + readLe(bmp + 14, 4);
    for (int32_t row = 0; row < height; ++row) {
        // A bottom-up file stores the picture's top row last, so row 0 reads stored row height -
        // 1.
        const int32_t stored = rawHeight < 0 ? row : height - 1 - row;
        const uint8_t* bits = bmp + offset + stride * stored;
        for (int32_t col = 0; col < width; ++col) {
            const int index = (bits[col / 8] >> (7 - col % 8)) & 1;
            const uint8_t* rgbq = palette + index * 4;
            // The pixel is painted with the average of the blue, green and red bytes of its
            // palette entry.
            const uint8_t grey = uint8_t((rgbq[0] + rgbq[1] + rgbq[2]) / 3);
            fill(canvas, x + col, y + row, x + col + 1, y + row + 1, canvas.width, canvas.height,
                 grey);
        }
    }
}

}  // namespace vem::setup
