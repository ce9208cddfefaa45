// Arithmetic on lengths taken from stored or incoming records, which may hold any value: sums and
// differences are formed in 64 bits and stored back saturated, so no garbage value can overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vem {

template <typename T>
constexpr T saturateTo(int64_t value) {
    return static_cast<T>(
        std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

constexpr int32_t addLengths(int64_t a, int64_t b) {
    return saturateTo<int32_t>(a + b);
}
constexpr int32_t subtractLengths(int64_t a, int64_t b) {
    return saturateTo<int32_t>(a - b);
}

// Micrometres to dots, rounded as everywhere in the driver: (dpi x (um / 100) + 127) / 254, in
// 64-bit integer arithmetic (each division truncating toward zero).
constexpr int64_t dotsFromMicrometres(int64_t dpi, int64_t micrometres) {
    return (dpi * (micrometres / 100) + 127) / 254;
}

// Micrometres to the tenths of a millimetre of the public record fields, rounded as the print
// system expects: (um + 50) / 100.
constexpr int16_t roundedTenthsOfMillimetre(int64_t micrometres) {
    return saturateTo<int16_t>((micrometres + 50) / 100);
}

}  // namespace vem
