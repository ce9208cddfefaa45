// Resampling with fixed-point weights (12 bits per axis), so that every platform gets the same
// bytes: bilinear interpolation between pixel centres where an axis grows, area averaging where
// it shrinks.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "render/imaging/geometry.h"
#include "render/imaging/region.h"

namespace vem {

namespace {

constexpr int kWeightBits = 12;
constexpr int64_t kOne = int64_t{1} << kWeightBits;

// For each target index: the first source index and its run of weights, which sum to kOne.
struct AxisTaps {
    std::vector<int32_t> first;
    std::vector<int32_t> offset;  // target i uses weights[offset[i] .. offset[i + 1])
    std::vector<int32_t> weights;

    void add(int32_t start, std::initializer_list<int64_t> ws) {
        first.push_back(start);
        offset.push_back(static_cast<int32_t>(weights.size()));
        for (int64_t w : ws) weights.push_back(static_cast<int32_t>(w));
    }
};

// Target i covers source [i * src / dst, (i + 1) * src / dst); in units of 1 / dst source pixels
// all bounds are integers. Cumulative rounding keeps the weights' sum exact.
AxisTaps areaTaps(int64_t src, int64_t dst) {
    AxisTaps t;
    for (int64_t i = 0; i < dst; ++i) {
        const int64_t lo = i * src, hi = (i + 1) * src;
        const int64_t j0 = lo / dst, j1 = (hi + dst - 1) / dst;
        t.first.push_back(static_cast<int32_t>(j0));
        t.offset.push_back(static_cast<int32_t>(t.weights.size()));
        int64_t covered = 0, given = 0;
        for (int64_t j = j0; j < j1; ++j) {
            covered += std::min((j + 1) * dst, hi) - std::max(j * dst, lo);
            const int64_t w = covered * kOne / src - given;
            given += w;
            t.weights.push_back(static_cast<int32_t>(w));
        }
    }
    t.offset.push_back(static_cast<int32_t>(t.weights.size()));
    return t;
}

// Target centre i + 0.5 maps to source position (i + 0.5) * src / dst - 0.5; in units of
// 1 / (2 dst) that is (2i + 1) src - dst. Beyond the outer centres the edge pixel is repeated.
AxisTaps linearTaps(int64_t src, int64_t dst) {
    AxisTaps t;
    for (int64_t i = 0; i < dst; ++i) {
        const int64_t pos = (2 * i + 1) * src - dst;
        const int64_t j = pos <= 0 ? 0 : pos / (2 * dst);
        if (pos <= 0 || j >= src - 1) {
            t.add(static_cast<int32_t>(pos <= 0 ? 0 : src - 1), {kOne});
            continue;
        }
        const int64_t w1 = (pos % (2 * dst)) * kOne / (2 * dst);
        t.add(static_cast<int32_t>(j), {kOne - w1, w1});
    }
    t.offset.push_back(static_cast<int32_t>(t.weights.size()));
    return t;
}

AxisTaps axisTaps(int64_t src, int64_t dst) {
    if (dst < src) return areaTaps(src, dst);
    if (dst > src) return linearTaps(src, dst);
    AxisTaps t;
    for (int64_t i = 0; i < dst; ++i) t.add(static_cast<int32_t>(i), {kOne});
    t.offset.push_back(static_cast<int32_t>(t.weights.size()));
    return t;
}

void resampleRows(const PageRaster& raster, const Region& region, const AxisTaps& tx,
                  const AxisTaps& ty, PageRaster& out) {
    // A row of vertically weighted sums: at most 255 x 2^12, and after the horizontal weights
    // at most 255 x 2^24 plus the rounding term, which still fits in 32 bits.
    std::vector<uint32_t> sums(static_cast<std::size_t>(region.width));
    for (int32_t y = 0; y < out.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int32_t k = ty.offset[y]; k < ty.offset[y + 1]; ++k) {
            const int32_t sy = region.y + ty.first[y] + (k - ty.offset[y]);
            const uint8_t* src = raster.row(sy) + region.x;
            const auto w = static_cast<uint32_t>(ty.weights[k]);
            for (int32_t x = 0; x < region.width; ++x) sums[x] += w * src[x];
        }
        uint8_t* dst = out.row(y);
        for (int32_t x = 0; x < out.width; ++x) {
            uint32_t v = 1u << 23;
            const uint32_t* s = sums.data() + tx.first[x];
            for (int32_t k = tx.offset[x]; k < tx.offset[x + 1]; ++k) {
                v += static_cast<uint32_t>(tx.weights[k]) * s[k - tx.offset[x]];
            }
            dst[x] = static_cast<uint8_t>(v >> 24);
        }
    }
}

}  // namespace

std::optional<PageRaster> copyRegion(const PageRaster& raster, const Region& region) {
    auto out = makeRaster(region.width, region.height, 255);
    if (!out) return std::nullopt;
    for (int32_t y = 0; y < region.height; ++y) {
        std::memcpy(out->row(y), raster.row(region.y + y) + region.x, region.width);
    }
    return out;
}

std::optional<PageRaster> resampleRegion(const PageRaster& raster, const Region& region,
                                         int64_t width, int64_t height) {
    if (width == region.width && height == region.height) return copyRegion(raster, region);
    auto out = makeRaster(width, height, 255);
    if (!out) return std::nullopt;
    try {
        const AxisTaps tx = axisTaps(region.width, width);
        const AxisTaps ty = axisTaps(region.height, height);
        resampleRows(raster, region, tx, ty, *out);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return out;
}

Status resamplePage(PageRaster& raster, int64_t width, int64_t height) {
    constexpr const char* kStage = "resamplePage";
    if (width < 1 || height < 1 || (width == raster.width && height == raster.height) ||
        raster.width < 1 || raster.height < 1) {
        return stageDone(kStage);
    }
    auto out = resampleRegion(raster, {0, 0, raster.width, raster.height}, width, height);
    if (!out) return stageFailed(StageCode::NoMemory, kStage, "no memory for the resampled page");
    raster = std::move(*out);
    return stageDone(kStage);
}

}  // namespace vem
