// ESC/POS decoder: the raster images of a stream, strict about every other command.
#include "decoders/escpos_decoder.h"

#include <optional>

namespace vem {

namespace {

constexpr std::size_t kBandRows = 24;

// Lengths of the fixed-size commands the driver sends, by their leading bytes.
std::optional<std::size_t> fixedCommandLength(std::span<const uint8_t> s, std::size_t at) {
    auto is = [&](std::initializer_list<uint8_t> prefix) {
        if (at + prefix.size() > s.size()) return false;
        std::size_t i = at;
        for (uint8_t b : prefix) {
            if (s[i++] != b) return false;
        }
        return true;
    };
    if (is({0x1B, 0x40}) || is({0x1B, 0x69})) return 2;                    // ESC @, ESC i
    if (is({0x1B, 0x4A}) || is({0x1B, 0x61})) return 3;                    // ESC J n, ESC a n
    if (is({0x1B, 0x70}) || is({0x1B, 0x43, 0x04, 0x02, 0x03})) return 5;  // ESC p, buzzer
    if (is({0x1C, 0x70}) || is({0x1D, 0x50})) return 4;                    // FS p n m, GS P x y
    if (is({0x1D, 0x55, 0x42})) return 5;                                  // cutter setting
    if (is({0x1F, 0x1B, 0x1F, 0x13, 0x14})) return 6;                      // density
    return std::nullopt;
}

class EscPosReader {
  public:
    explicit EscPosReader(std::span<const uint8_t> s) : s_(s) {}

    DecodedStream run() {
        while (at_ < s_.size() && result_.ok()) step();
        closeImage();
        return std::move(result_);
    }

  private:
    void step() {
        if (at_ + 4 <= s_.size() && s_[at_] == 0x1D && s_[at_ + 1] == 0x76 && s_[at_ + 2] == 0x30) {
            band();
            return;
        }
        const auto length = fixedCommandLength(s_, at_);
        if (!length) return fail("unknown command byte " + std::to_string(s_[at_]));
        if (at_ + *length > s_.size()) return fail("command cut short");
        // ESC J between the bands of an image keeps it open; anything else ends it.
        if (!(s_[at_] == 0x1B && s_[at_ + 1] == 0x4A && bandOpen_)) closeImage();
        at_ += *length;
    }

    void band() {
        if (at_ + 8 > s_.size()) return fail("GS v 0 header cut short");
        if (s_[at_ + 3] != 0) return fail("GS v 0 in a scaled mode");
        const std::size_t x = s_[at_ + 4] | std::size_t{s_[at_ + 5]} << 8;
        const std::size_t y = s_[at_ + 6] | std::size_t{s_[at_ + 7]} << 8;
        const std::size_t bytes = x * y;
        if (bytes == 0) return fail("GS v 0 band without bytes");
        if (s_.size() - (at_ + 8) < bytes) return fail("GS v 0 band data cut short");
        if (!bandOpen_ || x != image_.bytesPerRow) {
            closeImage();
            image_ = BitPlane{x, 0, {}};
            inImage_ = true;
        }
        const uint8_t* data = s_.data() + at_ + 8;
        image_.bits.insert(image_.bits.end(), data, data + bytes);
        image_.rows += y;
        bandOpen_ = y == kBandRows;
        at_ += 8 + bytes;
    }

    void closeImage() {
        if (inImage_) result_.pages.push_back(std::move(image_));
        image_ = {};
        inImage_ = false;
        bandOpen_ = false;
    }

    void fail(const std::string& what) { result_.error = decodeError(at_, what); }

    std::span<const uint8_t> s_;
    std::size_t at_ = 0;
    DecodedStream result_;
    BitPlane image_;
    bool inImage_ = false;
    bool bandOpen_ = false;  // the last band was full, so the next one may continue the image
};

}  // namespace

DecodedStream decodeEscPos(std::span<const uint8_t> stream) {
    return EscPosReader(stream).run();
}

}  // namespace vem
