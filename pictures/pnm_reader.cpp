// Netpbm pictures: P1/P4 bitmaps (1 is black), P2/P5 grey maps and P3/P6 pixel maps, in text or
// binary, with any maximum value up to 65535 (two bytes, most significant first, above 255).
#include <cstring>
#include <span>

#include "pictures/picture_readers.h"
#include "platform/pixel_loops.h"

namespace vem::pictures {

namespace {

constexpr const char* kPlace = "readPnm";

// Numbers in the header and in the text formats. Anything above this is beyond every limit, so
// the number stops growing there instead of overflowing.
constexpr uint64_t kNumberCeiling = uint64_t(1) << 40;

class PnmCursor {
  public:
    explicit PnmCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ >= bytes_.size(); }
    std::size_t offset() const { return at_; }
    std::size_t remaining() const { return bytes_.size() - at_; }
    const uint8_t* here() const { return bytes_.data() + at_; }
    void skip(std::size_t n) { at_ += n; }

    // Whitespace and comments ('#' to the end of the line) before a token.
    void skipSpace() {
        while (!atEnd()) {
            const uint8_t c = bytes_[at_];
            if (c == '#') {
                while (!atEnd() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++at_;
            } else {
                return;
            }
        }
    }

    // A decimal number; Truncated at the end of the bytes, Bad when no digit follows.
    enum class Got { Number, Truncated, Bad };
    Got number(uint64_t& value) {
        skipSpace();
        if (atEnd()) return Got::Truncated;
        if (!isDigit(bytes_[at_])) return Got::Bad;
        value = 0;
        while (!atEnd() && isDigit(bytes_[at_])) {
            value = std::min(value * 10 + (bytes_[at_] - '0'), kNumberCeiling);
            ++at_;
        }
        return Got::Number;
    }

    // One digit 0 or 1 of a text bitmap, which may be written without spaces between them.
    Got bit(uint64_t& value) {
        skipSpace();
        if (atEnd()) return Got::Truncated;
        if (bytes_[at_] != '0' && bytes_[at_] != '1') return Got::Bad;
        value = bytes_[at_++] - '0';
        return Got::Number;
    }

  private:
    static bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

Status fromGot(PnmCursor::Got got, const char* what) {
    return got == PnmCursor::Got::Truncated ? truncatedPicture(kPlace)
                                            : damagedPicture(kPlace, what);
}

// Reads width x height samples row by row into the picture, in text or binary.
Status readSamples(PnmCursor& in, const PnmKind& kind, uint32_t maxValue, DecodedPicture& picture) {
    const uint32_t width = picture.width;
    if (!kind.text && !kind.bitmap && maxValue == 255) {
        // Samples that are already bytes of 0..255: whole rows change layout, no sample is
        // looked at on its own.
        const std::size_t rowBytes = std::size_t(width) * kind.channels;
        for (uint32_t y = 0; y < picture.height; ++y, in.skip(rowBytes)) {
            if (in.remaining() < rowBytes) return truncatedPicture(kPlace);
            convertBytes(in.here(), kind.channels, width, picture.layout, pixelRow(picture, y));
        }
        return {};
    }
    const std::size_t sampleBytes = maxValue > 255 ? 2 : 1;
    const std::size_t binaryRow =
        kind.bitmap ? (width + 7) / 8 : std::size_t(width) * kind.channels * sampleBytes;
    uint32_t sample[3] = {0, 0, 0};
    for (uint32_t y = 0; y < picture.height; ++y) {
        uint8_t* row = pixelRow(picture, y);
        if (!kind.text && in.remaining() < binaryRow) return truncatedPicture(kPlace);
        const uint8_t* raw = in.here();
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < kind.channels; ++c) {
                uint64_t v = 0;
                if (kind.text) {
                    const auto got = kind.bitmap ? in.bit(v) : in.number(v);
                    if (got != PnmCursor::Got::Number)
                        return fromGot(got, "a sample is not a number");
                } else if (kind.bitmap) {
                    v = (raw[x / 8] >> (7 - x % 8)) & 1;
                } else {
                    const std::size_t at = (std::size_t(x) * kind.channels + c) * sampleBytes;
                    v = sampleBytes == 2 ? (raw[at] << 8 | raw[at + 1]) : raw[at];
                }
                if (v > maxValue)
                    return damagedPicture(kPlace, "a sample exceeds the maximum value");
                sample[c] = uint32_t(v);
            }
            if (kind.bitmap) {
                putGrey(picture, row, x, sample[0] ? 0 : 255);
            } else if (kind.channels == 1) {
                putGrey(picture, row, x, scaleSample(sample[0], maxValue));
            } else {
                putPixel(picture, row, x, scaleSample(sample[0], maxValue),
                         scaleSample(sample[1], maxValue), scaleSample(sample[2], maxValue));
            }
        }
        if (!kind.text) in.skip(binaryRow);
    }
    return {};
}

}  // namespace

Status readPnmHeader(std::span<const uint8_t> bytes, const ReadRequest& request,
                     DecodedPicture& picture, PnmLayout& layout) {
    const int type = bytes[1] - '0';  // the signature is 'P' and a digit 1..6
    PnmKind& kind = layout.kind;
    kind = {type <= 3, (type == 3 || type == 6) ? 3 : 1, type == 1 || type == 4};
    PnmCursor in(bytes.subspan(2));
    uint64_t width = 0, height = 0, maxValue = 1;
    for (uint64_t* field : {&width, &height}) {
        const auto got = in.number(*field);
        if (got != PnmCursor::Got::Number) return fromGot(got, "the header is not complete");
    }
    if (Status s = acceptSize(width, height, request, picture, kPlace); !s.ok()) return s;
    if (!kind.bitmap) {
        const auto got = in.number(maxValue);
        if (got != PnmCursor::Got::Number) return fromGot(got, "the header is not complete");
        if (maxValue < 1 || maxValue > 65535) {
            return damagedPicture(kPlace, "the maximum value is not 1 to 65535");
        }
    }
    // Exactly one whitespace byte separates the header from binary samples.
    if (!kind.text) {
        if (in.atEnd()) return truncatedPicture(kPlace);
        in.skip(1);
    }
    layout.maxValue = uint32_t(maxValue);
    layout.samplesAt = 2 + in.offset();
    layout.rowBytes = kind.text     ? 0
                      : kind.bitmap ? (width + 7) / 8
                                    : width * uint64_t(kind.channels) * (maxValue > 255 ? 2 : 1);
    return {};
}

Status readPnm(std::span<const uint8_t> bytes, const ReadRequest& request,
               DecodedPicture& picture) {
    PnmLayout layout;
    if (Status s = readPnmHeader(bytes, request, picture, layout); !s.ok()) return s;
    if (request.headerOnly) return {};
    PnmCursor in(bytes.subspan(layout.samplesAt));
    // A binary file too short for its rows is refused before the pixels are allocated.
    if (layout.rowBytes * picture.height > in.remaining()) return truncatedPicture(kPlace);
    if (Status s = allocatePixels(request, picture, kPlace); !s.ok()) return s;
    return readSamples(in, layout.kind, layout.maxValue, picture);
}

VEM_PIXEL_LOOP void convertBytes(const uint8_t* in, int channels, uint32_t count,
                                 PixelLayout layout, uint8_t* out) {
    if (channels == 1) {
        if (layout == PixelLayout::Grey) {
            std::memcpy(out, in, count);
            return;
        }
        for (uint32_t x = 0; x < count; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
        return;
    }
    switch (layout) {
        case PixelLayout::Rgb:
            std::memcpy(out, in, std::size_t(count) * 3);
            break;
        case PixelLayout::Bgr:
            for (uint32_t x = 0; x < count; ++x, in += 3, out += 3) {
                out[0] = in[2], out[1] = in[1], out[2] = in[0];
            }
            break;
        case PixelLayout::Grey:
            for (uint32_t x = 0; x < count; ++x, in += 3) out[x] = luma(in[0], in[1], in[2]);
            break;
    }
}

}  // namespace vem::pictures
