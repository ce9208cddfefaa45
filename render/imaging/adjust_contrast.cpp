// Contrast: v -> trunc((v - 128) * F + 128), with F from the contrast setting in double precision.
#include <algorithm>
#include <array>
#include <cmath>

#include "render/imaging/adjustments.h"

namespace vem {

namespace {

// The result depends only on the channel value, so it is worked out once per value.
std::array<uint8_t, 256> contrastTable(int contrast) {
    const int64_t c = int64_t{contrast} * 255 / 100;  // truncated toward zero
    const double cd = static_cast<double>(c);
    const double f = (cd + 255) * 259.0 / ((259.0 - cd) * 255.0);
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        // Clamped before the conversion, so no setting can push a value out of int range.
        const double x = std::clamp((v - 128) * f + 128.0, -1.0, 256.0);
        table[v] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::trunc(x)), 0, 255));
    }
    return table;
}

}  // namespace

void adjustContrast(uint8_t* pixels, std::size_t count, int contrast) {
    if (contrast == 0 || pixels == nullptr) return;  // F is exactly 1
    const auto table = contrastTable(contrast);
    for (std::size_t i = 0; i < 3 * count; ++i) pixels[i] = table[pixels[i]];
}

}  // namespace vem
