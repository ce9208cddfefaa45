// Where a page lands on the surface: its scale and its top left corner.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/vemprint/page_source.h"

namespace vem::print {

namespace {

// One side of the surface against the page's side along it, both in surface pixels at the
// page's own scale.
struct Side {
    bool bounded = false;  // the page must fit in
    double room = 0;
    double size = 0;
};

// A picture that nearly fills the sides it must fit in, and passes none by more than a few dots.
bool nearSize(const Side& a, const Side& b) {
    const auto within = [](const Side& s) {
        return !s.bounded || s.size <= s.room + kNearSizeDots;
    };
    const auto fills = [](const Side& s) { return s.bounded && s.size >= s.room - kNearSizeDots; };
    return within(a) && within(b) && (fills(a) || fills(b));
}

// The offset that centres `size` in `room`, an odd pixel going to the far side.
int32_t centred(const Side& s, int64_t size) {
    if (!s.bounded) return 0;
    return int32_t(std::clamp<int64_t>((int64_t(s.room) - size) / 2, INT32_MIN, INT32_MAX));
}

}  // namespace

PageFit fitPage(const PageExtent& extent, Fit fit, const PaperLayout& paper, int32_t surfaceWidth,
                int32_t surfaceHeight, uint32_t logPixels) {
    const bool picture = extent.unitsPerInch <= 0;
    const double natural = picture ? 1.0 : double(logPixels) / extent.unitsPerInch;
    if (fit == Fit::None || !(extent.width > 0 && extent.height > 0)) return {natural, 0, 0};
    // The paper's width always bounds the page; its length only when it is fixed and the whole
    // page is to fit. A landscape surface lies with its height across the paper.
    const bool lengthBounds = fit == Fit::Page && !paper.continuous;
    const Side across{!paper.landscape || lengthBounds, double(surfaceWidth),
                      extent.width * natural};
    const Side down{paper.landscape || lengthBounds, double(surfaceHeight),
                    extent.height * natural};
    if (picture && nearSize(across, down)) {
        return {1.0, centred(across, int64_t(extent.width)), centred(down, int64_t(extent.height))};
    }
    double scale = std::numeric_limits<double>::infinity();
    if (across.bounded) scale = std::min(scale, across.room / extent.width);
    if (down.bounded) scale = std::min(scale, down.room / extent.height);
    if (!(scale > 0) || std::isinf(scale)) return {natural, 0, 0};
    // A page fitted by one side is centred along the other, where it leaves room.
    return {scale, std::max(0, centred(across, coveredColumns(extent, scale))),
            std::max(0, centred(down, coveredRows(extent, scale)))};
}

int64_t coveredRows(const PageExtent& extent, double scale) {
    const double rows = std::ceil(extent.height * scale - 1e-9);
    return std::max<int64_t>(1, static_cast<int64_t>(std::min(rows, 1e12)));
}

int64_t coveredColumns(const PageExtent& extent, double scale) {
    return coveredRows({extent.height, extent.width, extent.unitsPerInch}, scale);
}

bool drawPage(PageSource& source, std::size_t page, const PageFit& fit, const SurfaceView& surface,
              std::string& error) {
    SurfaceView view = surface;
    // A page placed inside the surface draws on the part of it that starts at its corner.
    if (fit.left > 0) {
        view.scan0 += std::ptrdiff_t(fit.left) * 3;
        view.width -= std::min(fit.left, view.width);
    } else {
        view.pageLeft = fit.left;
    }
    if (fit.top > 0) {
        view.scan0 += std::ptrdiff_t(fit.top) * view.rowBytes;
        view.height -= std::min(fit.top, view.height);
    } else {
        view.pageTop = fit.top;
    }
    if (view.width < 1 || view.height < 1) return true;
    return source.draw(page, fit.scale, view, error);
}

}  // namespace vem::print
