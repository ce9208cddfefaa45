// ZPL decoder: ":Z64:" graphic fields checked, inflated and placed.
#include "decoders/zpl_decoder.h"

#include <zlib.h>

#include <charconv>
#include <optional>
#include <string_view>

namespace vem {

namespace {

// Bit by bit, independent of the writer's table.
uint16_t crc16(std::string_view text) {
    // Each byte is XORed into the high byte, then shifted out bit by bit, XORing 0x1021 whenever a
    // set top bit leaves; the start value is 0 and there is no final XOR.
    uint16_t crc = 0;
    for (unsigned char c : text) {
        crc ^= static_cast<uint16_t>(c << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// Returns -1 for anything outside the alphabet, including '=', so padding anywhere but the end is
// refused.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard Base64 with padding; nothing for any other character or a bad length.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    // acc keeps shifting across groups, but every push takes only its low 24 bits.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const int v = base64Value(text[i]);
        if (v < 0) return std::nullopt;
        acc = acc << 6 | static_cast<uint32_t>(v);
        if (i % 4 == 3) {
            out.push_back(static_cast<uint8_t>(acc >> 16));
            out.push_back(static_cast<uint8_t>(acc >> 8));
            out.push_back(static_cast<uint8_t>(acc));
        }
    }
    // One '=' leaves 18 bits for two bytes; "TWE=" gives acc 79236, and shifting by 10 and by 2
    // yields 0x4D and 0x61. The leftover low bits are not checked.
    if (padding == 1) {
        out.push_back(static_cast<uint8_t>(acc >> 10));
        out.push_back(static_cast<uint8_t>(acc >> 2));
    } else if (padding == 2) {
        out.push_back(static_cast<uint8_t>(acc >> 4));
    }
    return out;
}

// The field owns its inflated bytes; place.data is pointed into data after inflating.
struct Field {
    PlacedImage place;
    std::vector<uint8_t> data;
};

// Jumps from one ^ or ~ to the next, keeping the open-format flag, the last ^FO position and the
// fields pending until ^XZ.
class ZplReader {
  public:
    explicit ZplReader(std::span<const uint8_t> s)
        : text_(reinterpret_cast<const char*>(s.data()), s.size()) {}

    DecodedStream run() {
        // Text before the first command is ignored; with no command at all, at_ is npos and
        // nothing runs.
        at_ = text_.find_first_of("^~");
        while (at_ != std::string_view::npos && at_ < text_.size() && result_.ok()) step();
        if (result_.ok() && inFormat_) fail("format without ^XZ");
        return std::move(result_);
    }

  private:
    void step() {
        // Near the end the substring may be shorter than 3 and then matches no code.
        const std::string_view code = text_.substr(at_, 3);
        if (code == "^XA") {
            if (inFormat_) return fail("^XA inside a format");
            inFormat_ = true;
        } else if (code == "^XZ") {
            if (!inFormat_) return fail("^XZ without ^XA");
            if (!fields_.empty()) {
                std::vector<PlacedImage> images;
                for (const Field& f : fields_) images.push_back(f.place);
                std::string error;
                // Fill 0 leaves undrawn parts unprinted in the 1 = printed convention; a format
                // without graphic fields gives no page.
                auto page = composePlane(images, 0, budget_, error);
                if (!page) return fail(error);
                result_.pages.push_back(std::move(*page));
            }
            fields_.clear();
            inFormat_ = false;
        } else if (code == "^FO") {
            at_ += 3;
            // The ^ is checked but not consumed: "^FO16,8^GF" sets x 16 and y 8, while "^FO16,8,0"
            // fails.
            if (!number(x_, ',') || !number(y_, '^')) return fail("malformed ^FO");
            if (x_ % 8 != 0) return fail("^FO x not on a byte boundary");
            // x_ and y_ stay in force for every later ^GF until the next ^FO, even in later
            // formats.
            at_ = text_.find_first_of("^~", at_);
            return;
        } else if (code == "^GF") {
            return graphicField();
        }
        at_ = text_.find_first_of("^~", at_ + 1);
    }

    bool number(std::size_t& value, char next) {
        const char* first = text_.data() + at_;
        const char* last = text_.data() + text_.size();
        const auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end == last || *end != next) return false;
        at_ += static_cast<std::size_t>(end - first) + (next == ',' ? 1 : 0);
        return true;
    }

    void graphicField() {
        if (!inFormat_) return fail("^GF outside a format");
        // Only the ASCII form is taken, so any other ^GF form is refused here.
        if (text_.substr(at_, 5) != "^GFA,") return fail("graphic field not in ASCII form");
        at_ += 5;
        std::size_t total = 0, count = 0, rowBytes = 0;
        if (!number(total, ',') || !number(count, ',') || !number(rowBytes, ',')) {
            return fail("malformed ^GFA parameters");
        }
        // The byte count must equal the field count, and the rows are total / rowBytes.
        if (count != total || rowBytes == 0 || total % rowBytes != 0) {
            return fail("inconsistent ^GFA sizes");
        }
        if (text_.substr(at_, 5) != ":Z64:") return fail("graphic field not :Z64:");
        at_ += 5;
        // The body runs up to the next colon, and the CRC is the 4 hex digits after it, in either
        // letter case.
        const std::size_t colon = text_.find(':', at_);
        if (colon == std::string_view::npos || colon + 5 > text_.size()) {
            return fail("graphic field without CRC");
        }
        const std::string_view body = text_.substr(at_, colon - at_);
        unsigned crc = 0;
        const auto [end, ec] =
            std::from_chars(text_.data() + colon + 1, text_.data() + colon + 5, crc, 16);
        if (ec != std::errc() || end != text_.data() + colon + 5) return fail("malformed CRC");
        // The CRC covers the Base64 text, not the decoded bytes.
        if (crc != crc16(body)) return fail("CRC does not match the field text");
        const auto compressed = decodeBase64(body);
        if (!compressed) return fail("malformed Base64 text");
        // The size is the stream's word: it is allocated only within the budget.
        if (!budget_.take(total)) return fail("graphic field larger than the decoder takes");
        Field f{{x_ / 8, y_, rowBytes, total / rowBytes, nullptr, Combine::Or},
                std::vector<uint8_t>(total)};
        // size goes in as the buffer length and comes back as the inflated length. Output too
        // large for the buffer is refused by zlib, and output shorter than total fails the size
        // check.
        uLongf size = static_cast<uLongf>(total);
        if (uncompress(f.data.data(), &size, compressed->data(),
                       static_cast<uLong>(compressed->size())) != Z_OK ||
            size != total) {
            return fail("zlib data does not inflate to the field size");
        }
        f.place.data = f.data.data();  // the vector's buffer stays put when the Field moves
        fields_.push_back(std::move(f));
        // Resumes after the 4 CRC digits.
        at_ = text_.find_first_of("^~", colon + 5);
    }

    void fail(const std::string& what) { result_.error = decodeError(at_, what); }

    std::string_view text_;
    std::size_t at_ = 0;
    DecodedStream result_;
    DecodeBudget budget_;
    std::vector<Field> fields_;
    // Zero by default, so a ^GF before any ^FO is placed at the origin.
    std::size_t x_ = 0, y_ = 0;
    bool inFormat_ = false;
};

}  // namespace

DecodedStream decodeZpl(std::span<const uint8_t> stream) {
    return ZplReader(stream).run();
}

}  // namespace vem
