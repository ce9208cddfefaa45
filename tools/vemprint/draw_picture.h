// Drawing a decoded picture into the page surface, pixel for pixel or scaled.
#pragma once

#include <cstdint>

#include "tools/vemprint/page_source.h"

namespace vem::print {

// A picture of 3 bytes per pixel (red, green, blue), rows packed from the top.
struct RgbPicture {
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = nullptr;
};

// Draws the picture resized to targetWidth x targetHeight (enlarged by linear interpolation,
// reduced by averaging, copied when it keeps its size) with its top left corner at column `left`
// and row `top` of the surface; what falls outside the surface is dropped, and only the part that
// falls on it is computed. False when there is no memory for the resampling.
bool drawPicture(const RgbPicture& picture, int32_t targetWidth, int32_t targetHeight, int32_t left,
                 int32_t top, const SurfaceView& surface);

}  // namespace vem::print
