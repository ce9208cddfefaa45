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

// Draws the picture at the top left of the surface, resized to targetWidth x targetHeight
// (enlarged by linear interpolation, reduced by averaging), or copied when it keeps its size.
// Only the part that falls on the surface is computed.
void drawPicture(const RgbPicture& picture, int32_t targetWidth, int32_t targetHeight,
                 const SurfaceView& surface);

}  // namespace vem::print
