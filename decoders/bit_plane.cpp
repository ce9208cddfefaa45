// Shared pieces of the printer-language decoders.
#include "decoders/bit_plane.h"

#include <algorithm>

namespace vem {

BitPlane composePlane(std::span<const PlacedImage> images, uint8_t background) {
    BitPlane plane;
    for (const PlacedImage& image : images) {
        plane.bytesPerRow = std::max(plane.bytesPerRow, image.xBytes + image.rowBytes);
        plane.rows = std::max(plane.rows, image.y + image.rows);
    }
    plane.bits.assign(plane.bytesPerRow * plane.rows, background);
    for (const PlacedImage& image : images) {
        for (std::size_t r = 0; r < image.rows; ++r) {
            uint8_t* to = plane.bits.data() + (image.y + r) * plane.bytesPerRow + image.xBytes;
            const uint8_t* from = image.data + r * image.rowBytes;
            for (std::size_t i = 0; i < image.rowBytes; ++i) {
                switch (image.combine) {
                    case Combine::Copy:
                        to[i] = from[i];
                        break;
                    case Combine::And:
                        to[i] &= from[i];
                        break;
                    case Combine::Or:
                        to[i] |= from[i];
                        break;
                }
            }
        }
    }
    return plane;
}

std::string decodeError(std::size_t offset, const std::string& what) {
    return "at byte " + std::to_string(offset) + ": " + what;
}

}  // namespace vem
