// UTF-8 and UTF-16 conversion; a malformed sequence becomes U+FFFD.
#include "setup/utf.h"

#include <cstdint>

namespace vem::setup {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t decodeOne(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = byte(i++);
    // ASCII bytes decode to themselves in one step.
    if (lead < 0x80) return lead;
    // Leads F0 to F4 start 4-byte sequences, other leads from E0 up start 3-byte ones, and C2 to
    // DF start 2-byte ones. Bytes 80 to C1 fall through to -1.
    int extra = lead >= 0xF0 && lead < 0xF5   ? 3
                : lead >= 0xE0                ? 2
                : lead >= 0xC2 && lead < 0xE0 ? 1
                                              : -1;
    // Only the lead byte has been consumed, so decoding resumes at the next byte.
    if (extra < 0) return kReplacement;
    // Keeps the lead's payload bits: 5 for a 2-byte lead, 4 for a 3-byte lead and 3 for a 4-byte
    // lead. For E4 B8 AD, c goes 0x04, then 0x138, then 0x4E2D.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // A missing or wrong continuation byte ends the sequence with U+FFFD. The offending byte
        // is not consumed, so it is decoded on its own next.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    // Rejects overlong 3- and 4-byte forms and surrogate code points. 2-byte overlongs are already
    // excluded by the C2 lower bound.
    const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return kReplacement;
    return c;
}

}  // namespace

std::u16string utf16(std::string_view s) {
    std::u16string out;
    // UTF-16 never needs more units than the UTF-8 input has bytes, so one reservation is enough.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = decodeOne(s, i);
        if (c >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 gives 0xD83D, then 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string utf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            // Joins a high surrogate with the low surrogate that follows it, consuming both.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            // A lone surrogate of either kind becomes U+FFFD, which is written as EF BF BD.
            c = kReplacement;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace vem::setup
