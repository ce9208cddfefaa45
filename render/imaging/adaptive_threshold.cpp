// Adaptive threshold: every 8 x 8 box gets the between-class-variance threshold of its own
// histogram, blended half and half with the threshold of the whole page; the box thresholds are
// interpolated bilinearly between box centres, and a pixel is white when above its threshold.
// Boxes are anchored at the page's bottom-left corner. All arithmetic after the histogram
// thresholds is integer, so the result is the same on every platform.
#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <vector>

#include "render/imaging/halftone_methods.h"

namespace vem::halftone {

namespace {

constexpr int kBox = 8;
// A page or box with a single grey level has no split; the page then uses the fixed threshold's
// value and a box uses the page's threshold.
constexpr int kNoSplitThreshold = 128;

// The level t that maximises the between-class variance of {<= t} and {> t}, the lowest one on a
// tie; nothing when fewer than two levels occur. `counts` is a 256-entry histogram whose levels
// all lie in lo..hi.
template <typename Count>
std::optional<int> otsuThreshold(const Count* counts, int lo = 0, int hi = 255) {
    double total = 0, sum = 0;
    for (int v = lo; v <= hi; ++v) {
        total += static_cast<double>(counts[v]);
        sum += static_cast<double>(counts[v]) * v;
    }
    double n0 = 0, s0 = 0, best = -1;
    std::optional<int> threshold;
    for (int t = lo; t < hi; ++t) {
        if (counts[t] == 0) continue;
        n0 += static_cast<double>(counts[t]);
        s0 += static_cast<double>(counts[t]) * t;
        const double n1 = total - n0;
        if (n1 <= 0) break;
        const double d = s0 * total - sum * n0;
        const double between = d * d / (n0 * n1);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

int pageThreshold(const PageRaster& r) {
    std::array<uint64_t, 256> counts{};
    for (int32_t y = 0; y < r.height; ++y) {
        const uint8_t* p = r.row(y);
        for (int32_t x = 0; x < r.width; ++x) ++counts[p[x]];
    }
    return otsuThreshold(counts.data()).value_or(kNoSplitThreshold);
}

// Twice the blended threshold of the box whose lower-left pixel is (x0, bottom row ky0).
int boxThreshold2(const PageRaster& r, int32_t x0, int32_t ky0, int global) {
    const int32_t x1 = std::min(x0 + kBox, r.width);
    const int32_t ky1 = std::min(ky0 + kBox, r.height);
    std::array<uint8_t, 256> counts{};
    int lo = 255, hi = 0;
    for (int32_t ky = ky0; ky < ky1; ++ky) {
        const uint8_t* p = r.row(r.height - 1 - ky);
        for (int32_t x = x0; x < x1; ++x) {
            ++counts[p[x]];
            lo = std::min<int>(lo, p[x]);
            hi = std::max<int>(hi, p[x]);
        }
    }
    const int local = lo == hi ? global : otsuThreshold(counts.data(), lo, hi).value_or(global);
    return local + global;
}

// Where a pixel lies between two box centres: the lower box and the weight (0..16) of the next.
struct Blend {
    int32_t box;
    int32_t weight;
};

std::vector<Blend> blends(int32_t pixels, int32_t boxes) {
    std::vector<Blend> out(static_cast<std::size_t>(pixels));
    for (int32_t i = 0; i < pixels; ++i) {
        // Centres lie at 8b + 3.5; in half pixels the offset of pixel i from the first is 2i - 7.
        const int32_t pos = 2 * i - 7;
        Blend b{0, 0};
        if (pos > 0) b = {pos / 16, pos % 16};
        if (b.box >= boxes - 1) b = {boxes - 1, 0};
        out[static_cast<std::size_t>(i)] = b;
    }
    return out;
}

void applyThresholds(PageRaster& r, const std::vector<int>& grid, int32_t boxesX, int32_t boxesY) {
    const auto bx = blends(r.width, boxesX);
    const auto by = blends(r.height, boxesY);
    // One row of vertically blended thresholds, with a copy of the last box so that a weight of
    // 0 on the right never reads past the end.
    std::vector<int> row(static_cast<std::size_t>(boxesX) + 1);
    for (int32_t ky = 0; ky < r.height; ++ky) {
        const Blend v = by[static_cast<std::size_t>(ky)];
        const int* lower = grid.data() + static_cast<std::size_t>(v.box) * boxesX;
        const int* upper = v.weight ? lower + boxesX : lower;
        for (int32_t i = 0; i < boxesX; ++i) {
            row[i] = lower[i] * (16 - v.weight) + upper[i] * v.weight;
        }
        row[boxesX] = row[boxesX - 1];
        uint8_t* p = r.row(r.height - 1 - ky);
        for (int32_t x = 0; x < r.width; ++x) {
            const Blend h = bx[static_cast<std::size_t>(x)];
            const int t = row[h.box] * (16 - h.weight) + row[h.box + 1] * h.weight;
            // t is 512 times the threshold (2 from the blend, 16 x 16 from the weights).
            p[x] = 512 * p[x] > t ? 255 : 0;
        }
    }
}

}  // namespace

StageStatus adaptiveThreshold(PageRaster& raster) {
    constexpr const char* kStage = "halftonePage";
    if (raster.width <= 0 || raster.height <= 0) return stageDone(kStage);
    try {
        const int global = pageThreshold(raster);
        const int32_t boxesX = (raster.width + kBox - 1) / kBox;
        const int32_t boxesY = (raster.height + kBox - 1) / kBox;
        std::vector<int> grid(static_cast<std::size_t>(boxesX) * boxesY);
        for (int32_t j = 0; j < boxesY; ++j) {
            for (int32_t i = 0; i < boxesX; ++i) {
                grid[static_cast<std::size_t>(j) * boxesX + i] =
                    boxThreshold2(raster, i * kBox, j * kBox, global);
            }
        }
        applyThresholds(raster, grid, boxesX, boxesY);
    } catch (const std::bad_alloc&) {
        return stageFailed(StageCode::NoMemory, kStage, "no memory for the box thresholds");
    }
    return stageDone(kStage);
}

}  // namespace vem::halftone
