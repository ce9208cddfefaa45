// Separable resampling of 8-bit samples with fixed-point weights (12 bits per axis), so that every
// platform gets the same bytes: bilinear interpolation between pixel centres where an axis grows,
// area averaging where it shrinks. The page stages resample grey rasters with it and vemprint
// draws pictures onto the surface with it, one or three samples per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vem {

// For the target pixels [from, from + count) of an axis resampled from `source` to `target`
// pixels: the first source pixel of each and its run of weights, which sum to 1 << 12. Source
// indices count from the start of the axis.
struct ResampleTaps {
    std::vector<int32_t> first;
    std::vector<int32_t> offset;  // target i uses weights[offset[i] .. offset[i + 1])
    std::vector<int32_t> weights;

    int32_t count() const { return static_cast<int32_t>(first.size()); }
    // The source pixels the taps reach: [lowest(), end()).
    int32_t lowest() const;
    int32_t end() const;
};

// Both lengths at least 1 and from + count within target. Throws std::bad_alloc without memory.
ResampleTaps resampleTaps(int64_t source, int64_t target, int64_t from, int64_t count);

// Rows of pixels of `channels` samples each, `stride` bytes apart.
struct SampleRows {
    const uint8_t* first = nullptr;
    std::ptrdiff_t stride = 0;
};
struct TargetRows {
    uint8_t* first = nullptr;
    std::ptrdiff_t stride = 0;
};

// Writes target row r (r < ty.count()) and pixel x (x < tx.count()) from the source pixels the
// taps name; with reverseChannels the samples of each pixel are written in reverse order (red,
// green, blue in; blue, green, red out). `channels` is 1 or 3. Throws std::bad_alloc without
// memory for one row of sums.
void resampleSamples(SampleRows source, const ResampleTaps& tx, const ResampleTaps& ty,
                     int channels, bool reverseChannels, TargetRows target);

}  // namespace vem
