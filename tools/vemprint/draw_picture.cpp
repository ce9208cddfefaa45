// Resizing a picture onto the surface with the page stages' resampler, which turns the picture's
// red, green, blue into the surface's blue, green, red on the way.
#include "tools/vemprint/draw_picture.h"

#include <algorithm>
#include <new>

#include "render/imaging/resample.h"

namespace vem::print {

namespace {

// The target pixels [from, to) of one axis that fall on the surface.
struct Span {
    int32_t from = 0;
    int32_t to = 0;
    bool empty() const { return to <= from; }
};

// Clips one axis. Target pixels [0, target) placed at `origin` cover surface pixels [origin,
// origin+target), and the result is the part inside [0, surface), in target coordinates. Example:
// target 100, origin -30, surface 50 gives from 30, to min(100, 80) = 80. The 64-bit sums keep
// surface - origin from overflowing, and "to" is raised to "from" so a miss gives an empty span.
Span visible(int32_t target, int32_t origin, int32_t surface) {
    const int64_t from = std::max<int64_t>(0, -int64_t{origin});
    const int64_t to = std::min<int64_t>(target, int64_t{surface} - origin);
    return {int32_t(from), int32_t(std::max(from, to))};
}

// Same-size copy of only the clipped rectangle. Each pixel's first and third bytes are swapped,
// turning red, green, blue into the surface's blue, green, red.
void copyPicture(const RgbPicture& p, Span across, Span down, int32_t left, int32_t top,
                 const SurfaceView& s) {
    for (int32_t y = down.from; y < down.to; ++y) {
        const uint8_t* in = p.pixels + (std::size_t(y) * p.width + across.from) * 3;
        uint8_t* out = s.row(top + y) + std::size_t(left + across.from) * 3;
        for (int32_t x = across.from; x < across.to; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

}  // namespace

bool drawPicture(const RgbPicture& picture, int32_t targetWidth, int32_t targetHeight, int32_t left,
                 int32_t top, const SurfaceView& surface) {
    // An empty target or picture draws nothing but still counts as success.
    if (targetWidth < 1 || targetHeight < 1 || picture.width < 1 || picture.height < 1) {
        return true;
    }
    const Span across = visible(targetWidth, left, surface.width);
    const Span down = visible(targetHeight, top, surface.height);
    if (across.empty() || down.empty()) return true;
    if (targetWidth == picture.width && targetHeight == picture.height) {
        copyPicture(picture, across, down, left, top, surface);
        return true;
    }
    // The taps cover only the visible output pixels, so the resampler writes from the surface
    // pixel at the clipped top left. An allocation failure while building taps or resampling
    // becomes the false return.
    try {
        const ResampleTaps tx =
            resampleTaps(picture.width, targetWidth, across.from, across.to - across.from);
        const ResampleTaps ty =
            resampleTaps(picture.height, targetHeight, down.from, down.to - down.from);
        resampleSamples(
            {picture.pixels, std::ptrdiff_t(picture.width) * 3}, tx, ty, 3, true,
            {surface.row(top + down.from) + std::size_t(left + across.from) * 3, surface.rowBytes});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace vem::print
