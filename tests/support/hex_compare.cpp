/*
 * Converts between byte vectors and hex text for tests, and compares two byte streams as a gtest
 * assertion. On a mismatch, the failure message gives the first differing offset and both streams'
 * hex around it.
 */
#include "tests/support/hex_compare.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace vem::test {

std::vector<uint8_t> bytesOf(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Reads two digits per byte, high digit first, and skips whitespace anywhere, even inside a byte:
// "1B 4 0" gives 0x1B, 0x40. A character that is not a hex digit, or a last digit left alone,
// throws std::invalid_argument.
std::vector<uint8_t> fromHex(std::string_view hex) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const int v = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (v < 0 || v > 15) throw std::invalid_argument("not a hex digit");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

std::string toHex(std::span<const uint8_t> bytes) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Every byte but the first gets a leading space; buf holds the space, two digits and the
        // terminator.
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

::testing::AssertionResult bytesEqual(std::span<const uint8_t> expected,
                                      std::span<const uint8_t> actual) {
    const auto mismatch =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (mismatch.first == expected.end() && mismatch.second == actual.end()) {
        return ::testing::AssertionSuccess();
    }
    // at is the first differing offset, or the shorter stream's length when one is a prefix of the
    // other. The window runs from 16 bytes before it to 16 after it, clipped to each stream; at 40
    // it shows bytes 24..55, and a stream that ends before the window shows (ends).
    const std::size_t at = static_cast<std::size_t>(mismatch.first - expected.begin());
    const std::size_t from = at >= 16 ? at - 16 : 0;
    auto window = [&](std::span<const uint8_t> s) {
        const std::size_t end = std::min(s.size(), at + 16);
        return from < end ? toHex(s.subspan(from, end - from)) : std::string("(ends)");
    };
    return ::testing::AssertionFailure()
           << "byte streams differ at offset " << at << " (expected " << expected.size()
           << " bytes, got " << actual.size() << ")\n  expected [" << from
           << "..]: " << window(expected) << "\n  actual   [" << from << "..]: " << window(actual);
}

}  // namespace vem::test
