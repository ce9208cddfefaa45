// Brightness: every channel value moves by brightness x 128 / 100, clamped to 0..255.
#include <algorithm>
#include <array>

#include "render/imaging/adjustments.h"

namespace vem {

void adjustBrightness(uint8_t* pixels, std::size_t count, int brightness) {
    if (brightness == 0 || pixels == nullptr) return;
    const int64_t b = int64_t{brightness} * 128 / 100;  // truncated toward zero
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<uint8_t>(std::clamp<int64_t>(v + b, 0, 255));
    for (std::size_t i = 0; i < 3 * count; ++i) pixels[i] = table[pixels[i]];
}

}  // namespace vem
