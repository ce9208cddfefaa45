// Micrometres to pixels for the geometry stages.
#include <algorithm>

#include "render/imaging/geometry.h"

namespace vem {

namespace {

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t renderPixels(int32_t renderDpi, int32_t micrometres) {
    return saturate(int64_t{renderDpi} * micrometres / 25400);
}

int32_t printerPixels(int32_t renderDpi, int32_t micrometres, int factor) {
    const int64_t atRender = (int64_t{renderDpi} * (micrometres / 100) + 127) / 254;
    return saturate(atRender / std::max(factor, 1));
}

}  // namespace vem
