// Micrometres to pixels for the geometry stages.
#include <algorithm>

#include "render/imaging/geometry.h"
#include "settings/lengths.h"

namespace vem {

int32_t renderPixels(int32_t renderDpi, int32_t micrometres) {
    return saturateTo<int32_t>(int64_t{renderDpi} * micrometres / 25400);
}

int32_t printerPixels(int32_t renderDpi, int32_t micrometres, int factor) {
    return saturateTo<int32_t>(dotsFromMicrometres(renderDpi, micrometres) / std::max(factor, 1));
}

}  // namespace vem
