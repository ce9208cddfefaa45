// Adaptive threshold: every 8 x 8 box gets the between-class-variance threshold of its own
// histogram, blended half and half with the threshold of the whole page; the box thresholds are
// interpolated bilinearly between box centres, and a pixel is white when above its threshold.
// Boxes are anchored at the page's bottom-left corner. All arithmetic after the histogram
// thresholds is integer, so the result is the same on every platform.
#include <algorithm>
#include <array>
#include <bit>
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
// tie; nothing when fewer than two levels occur. `levels` lists, in ascending order, the levels
// whose count in the 256-entry histogram `counts` is not zero.
template <typename Count>
std::optional<int> otsuThreshold(const Count* counts, const uint8_t* levels, int levelCount) {
    // Counts and sums are exact integers (at most 2^30 pixels of 255); only the criterion is
    // worked out in floating point.
    uint64_t total = 0, sum = 0;
    for (int i = 0; i < levelCount; ++i) {
        total += counts[levels[i]];
        sum += static_cast<uint64_t>(counts[levels[i]]) * levels[i];
    }
    uint64_t n0 = 0, s0 = 0;
    double best = -1;
    std::optional<int> threshold;
    for (int i = 0; i + 1 < levelCount; ++i) {
        const uint8_t t = levels[i];
        n0 += counts[t];
        s0 += static_cast<uint64_t>(counts[t]) * t;
        const uint64_t n1 = total - n0;
        const double d = static_cast<double>(s0) * static_cast<double>(total) -
                         static_cast<double>(sum) * static_cast<double>(n0);
        const double between = d * d / (static_cast<double>(n0) * static_cast<double>(n1));
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

int pageThreshold(const PageRaster& r) {
    // Four histograms, so that runs of one value (a white page) do not wait on one counter.
    std::array<std::array<uint64_t, 256>, 4> partial{};
    for (int32_t y = 0; y < r.height; ++y) {
        const uint8_t* p = r.row(y);
        int32_t x = 0;
        for (; x + 4 <= r.width; x += 4) {
            ++partial[0][p[x]];
            ++partial[1][p[x + 1]];
            ++partial[2][p[x + 2]];
            ++partial[3][p[x + 3]];
        }
        for (; x < r.width; ++x) ++partial[0][p[x]];
    }
    std::array<uint64_t, 256> counts{};
    std::array<uint8_t, 256> levels{};
    int levelCount = 0;
    for (int v = 0; v < 256; ++v) {
        for (const auto& h : partial) counts[v] += h[v];
        if (counts[v] != 0) levels[levelCount++] = static_cast<uint8_t>(v);
    }
    return otsuThreshold(counts.data(), levels.data(), levelCount).value_or(kNoSplitThreshold);
}

// Twice the blended threshold of the box whose lower-left pixel is (x0, bottom row ky0).
int boxThreshold2(const PageRaster& r, int32_t x0, int32_t ky0, int global) {
    const int32_t x1 = std::min(x0 + kBox, r.width);
    const int32_t ky1 = std::min(ky0 + kBox, r.height);
    // Most boxes of a page hold one value (white paper): find that out before counting.
    const uint8_t first = r.row(r.height - 1 - ky0)[x0];
    bool uniform = true;
    for (int32_t ky = ky0; ky < ky1 && uniform; ++ky) {
        const uint8_t* p = r.row(r.height - 1 - ky);
        for (int32_t x = x0; x < x1; ++x) uniform &= p[x] == first;
    }
    if (uniform) return 2 * global;
    // A box has at most 64 levels; a bit per level lists them in order without a 256-step scan.
    std::array<uint8_t, 256> counts{};
    uint64_t present[4] = {};
    for (int32_t ky = ky0; ky < ky1; ++ky) {
        const uint8_t* p = r.row(r.height - 1 - ky);
        for (int32_t x = x0; x < x1; ++x) {
            ++counts[p[x]];
            present[p[x] >> 6] |= uint64_t{1} << (p[x] & 63);
        }
    }
    uint8_t levels[kBox * kBox];
    int levelCount = 0;
    for (int word = 0; word < 4; ++word) {
        for (uint64_t bits = present[word]; bits != 0; bits &= bits - 1) {
            levels[levelCount++] = static_cast<uint8_t>(64 * word + std::countr_zero(bits));
        }
    }
    return otsuThreshold(counts.data(), levels, levelCount).value_or(global) + global;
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

Status adaptiveThreshold(PageRaster& raster) {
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
