// Typed printer data reads shared by both platforms.
#include <cstring>

#include "platform/errors.h"
#include "platform/printer.h"

namespace vem::platform {

// Any status other than success means nothing, including kErrorMoreData for a value longer than 4
// bytes.
std::optional<uint32_t> readDword(Printer& printer, std::u16string_view valueName) {
    uint32_t type = kRegNone;
    uint32_t needed = 0;
    uint32_t value = 0;
    if (printer.getData(valueName, &type, &value, sizeof value, &needed) != kErrorSuccess) {
        return std::nullopt;
    }
    // A REG_DWORD stored with 2 bytes is refused too.
    if (type != kRegDword || needed != sizeof value) return std::nullopt;
    return value;
}

std::optional<std::vector<uint8_t>> readBinary(Printer& printer, std::u16string_view valueName,
                                               uint32_t maxBytes) {
    uint32_t type = kRegNone;
    uint32_t needed = 0;
    // The first call has no buffer and only learns the type and size; a non-empty value answers
    // kErrorMoreData.
    uint32_t status = printer.getData(valueName, &type, nullptr, 0, &needed);
    // Success with a size of 0 is an empty value.
    if (status == kErrorSuccess && needed == 0) {
        if (type != kRegBinary) return std::nullopt;
        return std::vector<uint8_t>{};
    }
    // A value larger than maxBytes is refused before any buffer is allocated.
    if (status != kErrorMoreData || type != kRegBinary || needed > maxBytes) return std::nullopt;
    std::vector<uint8_t> bytes(needed);
    uint32_t got = 0;
    status = printer.getData(valueName, &type, bytes.data(), needed, &got);
    // The value may have been replaced between the two calls; take only a consistent read.
    if (status != kErrorSuccess || type != kRegBinary || got > needed) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

std::optional<std::u16string> readString(Printer& printer, std::u16string_view valueName,
                                         std::size_t maxChars) {
    // Room for maxChars characters and a terminator, so maxChars 31 gives 64 bytes.
    std::u16string buffer(maxChars + 1, u'\0');
    uint32_t type = kRegNone;
    uint32_t needed = 0;
    const auto bytes = static_cast<uint32_t>(buffer.size() * sizeof(char16_t));
    if (printer.getData(valueName, &type, buffer.data(), bytes, &needed) != kErrorSuccess) {
        return std::nullopt;
    }
    if (type != kRegSz || needed > bytes) return std::nullopt;
    std::size_t length = 0;
    const std::size_t chars = needed / sizeof(char16_t);
    while (length < chars && length < maxChars && buffer[length] != u'\0') ++length;
    buffer.resize(length);
    return buffer;
}

}  // namespace vem::platform
