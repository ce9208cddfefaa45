// VML decoder: page records and spooler references, every field checked.
#include "decoders/vml_decoder.h"

#include <bit>
#include <cstring>

namespace vem {

namespace {

// Header layout: "SIZ", the media type at 3, 16-bit fields from 4 to 13, the image command at 14,
// the encoded row size at 18 and the image height at 20.
constexpr std::size_t kHeaderSize = 22;

// Little-endian; the caller keeps at + 1 inside the span.
uint16_t get16(std::span<const uint8_t> s, std::size_t at) {
    return static_cast<uint16_t>(s[at] | s[at + 1] << 8);
}

// Each encoded row is a 16-bit dot count followed by encoded - 2 image bytes. Returns an empty
// string, or the first mismatch. Reads stay in range only because the caller has already matched
// the record length to rows * encoded.
std::string checkRows(std::span<const uint8_t> record, std::size_t rows, std::size_t encoded,
                      BitPlane& image) {
    const std::size_t rowBytes = encoded - 2;
    // The image is reset before the rows are checked, so a failing record keeps the rows copied
    // before the bad one.
    image = BitPlane{rowBytes, rows, {}};
    image.bits.reserve(rows * rowBytes);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t at = kHeaderSize + r * encoded;
        const uint8_t* bytes = record.data() + at + 2;
        std::size_t dots = 0;
        for (std::size_t i = 0; i < rowBytes; ++i) dots += std::popcount(bytes[i]);
        // The writer keeps the count to 16 bits, as every field of the record.
        if (static_cast<uint16_t>(dots) != get16(record, at)) {
            return decodeError(at, "row " + std::to_string(r) + " dot count " +
                                       std::to_string(get16(record, at)) + ", bytes hold " +
                                       std::to_string(dots));
        }
        image.bits.insert(image.bits.end(), bytes, bytes + rowBytes);
    }
    return {};
}

}  // namespace

VmlPageRecord decodeVmlPageRecord(std::span<const uint8_t> record) {
    VmlPageRecord page;
    if (record.size() < kHeaderSize) {
        page.error = decodeError(record.size(), "record shorter than its header");
        return page;
    }
    if (std::memcmp(record.data(), "SIZ", 3) != 0) {
        page.error = decodeError(0, "record does not start with SIZ");
        return page;
    }
    const uint8_t image[] = {0x1D, 0x76, 0x30, 0x00};
    if (std::memcmp(record.data() + 14, image, 4) != 0) {
        page.error = decodeError(14, "no GS v 0 image command");
        return page;
    }
    page.mediaType = record[3];
    page.paperWidthDots = get16(record, 4);
    page.gapDots = get16(record, 8);
    page.gapOffsetDots = get16(record, 10);
    page.pageNumber = get16(record, 12);
    const std::size_t rows = get16(record, 6);
    const std::size_t encoded = get16(record, 18);
    if (get16(record, 20) != rows) {
        page.error = decodeError(20, "image height differs from the page height");
    } else if (encoded < 2) {
        page.error = decodeError(18, "encoded row size below 2");
    } else if (record.size() != kHeaderSize + rows * encoded) {
        page.error = decodeError(record.size(), "record length does not match its rows");
    } else {
        page.error = checkRows(record, rows, encoded, page.image);
    }
    return page;
}

VmlReferences decodeVmlReferences(std::span<const uint8_t> stream) {
    VmlReferences refs;
    // An empty stream gives no sizes and no error; a trailing partial reference fails.
    for (std::size_t at = 0; at < stream.size(); at += 8) {
        const uint8_t mark[] = {0x1D, 0x1D, 0x76, 0x76};
        if (stream.size() - at < 8 || std::memcmp(stream.data() + at, mark, 4) != 0) {
            refs.error = decodeError(at, "not a VML reference");
            return refs;
        }
        // The low half is at +4 and the high half at +6: 00 10 01 00 gives 4096 + 65536 = 69632.
        refs.recordSizes.push_back(get16(stream, at + 4) | uint32_t{get16(stream, at + 6)} << 16);
    }
    return refs;
}

}  // namespace vem
