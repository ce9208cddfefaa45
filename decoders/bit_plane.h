// What the printer-language decoders give back: the images of a stream as bit planes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vem {

// One image: rows x bytesPerRow bytes, bit 7 of each byte the leftmost dot, rows from the top.
// The bits are as the stream carries them: 1 = printed dot for ESC/POS, ZPL and VML, 0 = printed
// dot for TSPL.
struct BitPlane {
    std::size_t bytesPerRow = 0;
    std::size_t rows = 0;
    std::vector<uint8_t> bits;

    bool operator==(const BitPlane&) const = default;
    const uint8_t* row(std::size_t r) const { return bits.data() + r * bytesPerRow; }
};

// The pages a decoder found, in stream order, or why the stream is malformed. A decoder stops
// at the first fault; `error` then names it and the byte offset where it was found.
struct DecodedStream {
    std::vector<BitPlane> pages;
    std::string error;

    bool ok() const { return error.empty(); }
};

// An image drawn at byte column xBytes and row y of a label, combined with what is there.
enum class Combine { Copy, And, Or };
struct PlacedImage {
    std::size_t xBytes = 0, y = 0, rowBytes = 0, rows = 0;
    const uint8_t* data = nullptr;  // rows x rowBytes
    Combine combine = Combine::Copy;
};

// Streams come from users too, and a few bytes of text can ask for a huge label: the pages of one
// stream together hold at most this many bytes, and one plane at most this many bytes a row.
inline constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxPlaneBytesPerRow = 8192;  // 65536 dots

// What is left of kMaxDecodedBytes while a stream is decoded.
class DecodeBudget {
  public:
    // False, taking nothing, when `bytes` would go beyond the budget.
    bool take(std::size_t bytes);

  private:
    std::size_t left_ = kMaxDecodedBytes;
};

// A plane just large enough for all the images, filled with `background`, the images drawn in
// order. Nothing, with `error` set, when it would be wider than kMaxPlaneBytesPerRow or not fit
// the budget; every image must lie in a range the caller has read, its size checked.
std::optional<BitPlane> composePlane(std::span<const PlacedImage> images, uint8_t background,
                                     DecodeBudget& budget, std::string& error);

// An error text with its byte offset, the form every decoder reports faults in.
std::string decodeError(std::size_t offset, const std::string& what);

}  // namespace vem
