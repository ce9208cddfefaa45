// Shared pieces of the printer-language decoders.
#include "decoders/bit_plane.h"

#include <algorithm>

namespace vem {

// A request larger than what is left fails and takes nothing; otherwise the amount is deducted, so
// one budget shared by several calls caps their total.
bool DecodeBudget::take(std::size_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
}

std::optional<BitPlane> composePlane(std::span<const PlacedImage> images, uint8_t background,
                                     DecodeBudget& budget, std::string& error) {
    BitPlane plane;
    for (const PlacedImage& image : images) {
        // Each term is checked before it is added, so no sum below can wrap.
        if (image.xBytes > kMaxPlaneBytesPerRow || image.rowBytes > kMaxPlaneBytesPerRow ||
            image.xBytes + image.rowBytes > kMaxPlaneBytesPerRow) {
            error = "an image reaches beyond " + std::to_string(kMaxPlaneBytesPerRow * 8) + " dots";
            return std::nullopt;
        }
        // y and rows are each bounded on their own before y + rows is formed below.
        if (image.y > kMaxDecodedBytes || image.rows > kMaxDecodedBytes) {
            error = "an image lies beyond the rows a page may have";
            return std::nullopt;
        }
        // The plane grows to the rightmost byte and the lowest row of any image; images may
        // overlap.
        plane.bytesPerRow = std::max(plane.bytesPerRow, image.xBytes + image.rowBytes);
        plane.rows = std::max(plane.rows, image.y + image.rows);
    }
    // The division test rejects a product over kMaxDecodedBytes before multiplying, so the budget
    // is charged a product that cannot wrap. An empty image list gives a 0 x 0 plane and takes
    // nothing.
    if ((plane.bytesPerRow > 0 && plane.rows > kMaxDecodedBytes / plane.bytesPerRow) ||
        !budget.take(plane.bytesPerRow * plane.rows)) {
        error = "the pages hold more than " + std::to_string(kMaxDecodedBytes >> 20) + " MiB";
        return std::nullopt;
    }
    // Every byte starts as background, so areas that no image covers keep it.
    plane.bits.assign(plane.bytesPerRow * plane.rows, background);
    // Images are applied in list order: Copy overwrites what earlier images left, while And and Or
    // combine with it or with the background.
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

// For example, offset 12 and "bad length" give "at byte 12: bad length".
std::string decodeError(std::size_t offset, const std::string& what) {
    return "at byte " + std::to_string(offset) + ": " + what;
}

}  // namespace vem
