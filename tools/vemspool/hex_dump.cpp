// Hex dumps in the classic 16-bytes-a-line layout.
#include "tools/vemspool/hex_dump.h"

#include <cstdio>

namespace vem::spool {

// Each 16-byte row gives its offset as 8 hex digits, then each byte as " xx", then the printable
// bytes between bars; 20 bytes make two lines, the second at 00000010, and no bytes make an empty
// string.
std::string hexDump(std::span<const uint8_t> bytes) {
    constexpr std::size_t kPerLine = 16;
    std::string out;
    for (std::size_t line = 0; line < bytes.size(); line += kPerLine) {
        const auto row = bytes.subspan(line, std::min(kPerLine, bytes.size() - line));
        // 24 characters hold the widest offset line: 16 hex digits, a space and the terminator.
        char text[24];
        std::snprintf(text, sizeof text, "%08zx ", line);
        out += text;
        for (std::size_t i = 0; i < kPerLine; ++i) {
            if (i < row.size()) {
                std::snprintf(text, sizeof text, " %02x", row[i]);
                out += text;
            } else {
                // A short last row is padded three spaces per missing byte, so its text column
                // lines up with the rows above it.
                out += "   ";
            }
        }
        out += "  |";
        // Only bytes 0x20 to 0x7E are shown as characters; every other byte shows as '.'.
        for (uint8_t b : row) out.push_back(b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.');
        out += "|\n";
    }
    return out;
}

}  // namespace vem::spool
