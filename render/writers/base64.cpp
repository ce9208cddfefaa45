// Base64 encoding of the compressed graphic fields.
#include "render/writers/base64.h"

namespace vem {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::size_t encodeBase64(const uint8_t* data, std::size_t size, char* out) {
    char* o = out;
    std::size_t i = 0;
    // Each full group of three bytes becomes four characters, taken six bits at a time from the
    // highest bits down.
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = kAlphabet[v & 63];
        o += 4;
    }
    // One or two leftover bytes are filled with zero bits. For example, the single byte 0x4D gives
    // v = 0x4D0000, indices 19 and 16, so the output is "TQ==".
    if (const std::size_t rest = size - i; rest > 0) {
        const uint32_t v = uint32_t(data[i]) << 16 | (rest == 2 ? uint32_t(data[i + 1]) << 8 : 0);
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
        o += 4;
    }
    // The count is always a multiple of four and equals base64Length(size).
    return static_cast<std::size_t>(o - out);
}

}  // namespace vem
