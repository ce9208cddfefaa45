// Base64 with the standard alphabet and "=" padding, without line breaks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vem {

// Characters needed for `bytes` input bytes (four for every three started).
constexpr std::size_t base64Length(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}

// Encodes `size` bytes into `out`, which holds at least base64Length(size) characters. Returns
// the number of characters written; no terminator.
std::size_t encodeBase64(const uint8_t* data, std::size_t size, char* out);

}  // namespace vem
