// Resampling with fixed-point weights (12 bits per axis), so that every platform gets the same
// bytes: bilinear interpolation between pixel centres where an axis grows, area averaging where
// it shrinks. One row of vertically weighted sums is kept at a time, so a page of any length is
// resampled in the memory of one row.
#include "render/imaging/resample.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "render/imaging/geometry.h"
#include "render/imaging/region.h"

namespace vem {

namespace {

constexpr int kWeightBits = 12;
constexpr int64_t kOne = int64_t{1} << kWeightBits;

void addTap(ResampleTaps& t, int64_t start, std::initializer_list<int64_t> ws) {
    t.first.push_back(static_cast<int32_t>(start));
    t.offset.push_back(static_cast<int32_t>(t.weights.size()));
    for (int64_t w : ws) t.weights.push_back(static_cast<int32_t>(w));
}

// Target i covers source [i * src / dst, (i + 1) * src / dst); in units of 1 / dst source pixels
// all bounds are integers. Cumulative rounding keeps the weights' sum exact.
void areaTaps(ResampleTaps& t, int64_t src, int64_t dst, int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i) {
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
}

// Target centre i + 0.5 maps to source position (i + 0.5) * src / dst - 0.5; in units of
// 1 / (2 dst) that is (2i + 1) src - dst. Beyond the outer centres the edge pixel is repeated.
void linearTaps(ResampleTaps& t, int64_t src, int64_t dst, int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i) {
        const int64_t pos = (2 * i + 1) * src - dst;
        const int64_t j = pos <= 0 ? 0 : pos / (2 * dst);
        if (pos <= 0 || j >= src - 1) {
            addTap(t, pos <= 0 ? 0 : src - 1, {kOne});
            continue;
        }
        const int64_t w1 = (pos % (2 * dst)) * kOne / (2 * dst);
        addTap(t, j, {kOne - w1, w1});
    }
}

bool isIdentity(const ResampleTaps& t) {
    if (t.weights.size() != t.first.size()) return false;
    for (std::size_t i = 0; i < t.first.size(); ++i) {
        if (t.weights[i] != kOne || t.first[i] != t.first[0] + static_cast<int32_t>(i)) {
            return false;
        }
    }
    return true;
}

// The vertical pass sums whole source rows (vectorised by the compiler), the horizontal pass
// gathers each target pixel's taps from that row of sums. A sum is at most 255 x 2^12, and after
// the horizontal weights at most 255 x 2^24 plus the rounding term, which still fits in 32 bits.
template <int C, bool Reverse>
void resampleRows(SampleRows source, const ResampleTaps& tx, const ResampleTaps& ty,
                  TargetRows target) {
    const int32_t lowest = tx.lowest();
    const std::size_t samples = static_cast<std::size_t>(tx.end() - lowest) * C;
    std::vector<uint32_t> sums(samples);
    const bool copyAcross = isIdentity(tx);
    for (int32_t y = 0; y < ty.count(); ++y) {
        const uint8_t* src = source.first + ty.first[y] * source.stride + lowest * C;
        const int32_t k0 = ty.offset[y], k1 = ty.offset[y + 1];
        const auto w0 = static_cast<uint32_t>(ty.weights[k0]);
        for (std::size_t i = 0; i < samples; ++i) sums[i] = w0 * src[i];
        for (int32_t k = k0 + 1; k < k1; ++k) {
            src += source.stride;
            const auto w = static_cast<uint32_t>(ty.weights[k]);
            for (std::size_t i = 0; i < samples; ++i) sums[i] += w * src[i];
        }
        uint8_t* dst = target.first + y * target.stride;
        if (copyAcross) {
            // Weight 1 across: (2^23 + 2^12 s) >> 24 is (2^11 + s) >> 12.
            for (int32_t x = 0; x < tx.count(); ++x) {
                for (int c = 0; c < C; ++c) {
                    dst[x * C + (Reverse ? C - 1 - c : c)] =
                        static_cast<uint8_t>((sums[std::size_t(x) * C + c] + (1u << 11)) >> 12);
                }
            }
            continue;
        }
        for (int32_t x = 0; x < tx.count(); ++x) {
            uint32_t v[C];
            for (int c = 0; c < C; ++c) v[c] = 1u << 23;
            const uint32_t* s = sums.data() + static_cast<std::size_t>(tx.first[x] - lowest) * C;
            for (int32_t k = tx.offset[x]; k < tx.offset[x + 1]; ++k, s += C) {
                const auto w = static_cast<uint32_t>(tx.weights[k]);
                for (int c = 0; c < C; ++c) v[c] += w * s[c];
            }
            for (int c = 0; c < C; ++c) {
                dst[x * C + (Reverse ? C - 1 - c : c)] = static_cast<uint8_t>(v[c] >> 24);
            }
        }
    }
}

}  // namespace

int32_t ResampleTaps::lowest() const {
    return first.empty() ? 0 : *std::min_element(first.begin(), first.end());
}

int32_t ResampleTaps::end() const {
    int32_t e = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        e = std::max(e, first[i] + offset[i + 1] - offset[i]);
    return e;
}

ResampleTaps resampleTaps(int64_t source, int64_t target, int64_t from, int64_t count) {
    ResampleTaps t;
    t.first.reserve(static_cast<std::size_t>(count));
    t.offset.reserve(static_cast<std::size_t>(count) + 1);
    if (target < source) {
        areaTaps(t, source, target, from, from + count);
    } else if (target > source) {
        linearTaps(t, source, target, from, from + count);
    } else {
        for (int64_t i = from; i < from + count; ++i) addTap(t, i, {kOne});
    }
    t.offset.push_back(static_cast<int32_t>(t.weights.size()));
    return t;
}

void resampleSamples(SampleRows source, const ResampleTaps& tx, const ResampleTaps& ty,
                     int channels, bool reverseChannels, TargetRows target) {
    if (tx.count() < 1 || ty.count() < 1) return;
    if (channels == 1) {
        resampleRows<1, false>(source, tx, ty, target);
    } else if (reverseChannels) {
        resampleRows<3, true>(source, tx, ty, target);
    } else {
        resampleRows<3, false>(source, tx, ty, target);
    }
}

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
        const ResampleTaps tx = resampleTaps(region.width, width, 0, width);
        const ResampleTaps ty = resampleTaps(region.height, height, 0, height);
        resampleSamples({raster.row(region.y) + region.x, raster.stride}, tx, ty, 1, false,
                        {out->row(0), out->stride});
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
