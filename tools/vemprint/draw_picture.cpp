// Resizing a picture onto the surface in two separable passes: a reduction averages the source
// pixels each target pixel covers, an enlargement interpolates between neighbours.
#include "tools/vemprint/draw_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vem::print {

namespace {

constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;

// The source pixels and weights of each target pixel along one axis.
struct Taps {
    std::vector<int32_t> first;   // per target pixel: first source index
    std::vector<int32_t> count;   // and how many follow
    std::vector<int32_t> offset;  // where its weights start in `weights`
    std::vector<int32_t> weights;
};

// Reduction: each target pixel averages the source interval it covers, weighted by overlap.
void areaWeights(double step, int32_t i, int32_t sourceLength, int32_t& first,
                 std::vector<double>& w) {
    const double from = i * step, to = std::min((i + 1) * step, double(sourceLength));
    first = std::min(int32_t(from), sourceLength - 1);
    for (int32_t j = first; j < sourceLength && j < to; ++j) {
        w.push_back(std::min(to, j + 1.0) - std::max(from, double(j)));
    }
}

// Enlargement: linear interpolation between the two nearest source pixels.
void linearWeights(double step, int32_t i, int32_t sourceLength, int32_t& first,
                   std::vector<double>& w) {
    const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, double(sourceLength - 1));
    first = std::min(int32_t(centre), std::max(sourceLength - 2, 0));
    const double f = centre - first;
    w.push_back(1 - f);
    if (first + 1 < sourceLength) w.push_back(f);
}

Taps makeTaps(int32_t sourceLength, int32_t targetLength, int32_t targets) {
    Taps t;
    const double step = double(sourceLength) / targetLength;
    std::vector<double> w;
    for (int32_t i = 0; i < targets; ++i) {
        w.clear();
        int32_t first = 0;
        if (step > 1) {
            areaWeights(step, i, sourceLength, first, w);
        } else {
            linearWeights(step, i, sourceLength, first, w);
        }
        double sum = 0;
        for (double v : w) sum += v;
        t.first.push_back(first);
        t.offset.push_back(int32_t(t.weights.size()));
        t.count.push_back(int32_t(w.size()));
        for (double v : w) t.weights.push_back(int32_t(std::lround(v / sum * kWeightOne)));
    }
    return t;
}

uint8_t clampByte(int32_t sum) {
    return uint8_t(std::clamp((sum + kWeightOne / 2) >> kWeightBits, 0, 255));
}

void copyPicture(const RgbPicture& p, const SurfaceView& s) {
    const int32_t w = std::min(p.width, s.width), h = std::min(p.height, s.height);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = p.pixels + std::size_t(y) * p.width * 3;
        uint8_t* out = s.row(y);
        for (int32_t x = 0; x < w; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

}  // namespace

void drawPicture(const RgbPicture& picture, int32_t targetWidth, int32_t targetHeight,
                 const SurfaceView& surface) {
    if (targetWidth < 1 || targetHeight < 1 || picture.width < 1 || picture.height < 1) return;
    if (targetWidth == picture.width && targetHeight == picture.height) {
        copyPicture(picture, surface);
        return;
    }
    const int32_t cols = std::min(targetWidth, surface.width);
    const int32_t rows = std::min(targetHeight, surface.height);
    if (cols < 1 || rows < 1) return;
    const Taps across = makeTaps(picture.width, targetWidth, cols);
    const Taps down = makeTaps(picture.height, targetHeight, rows);
    // Only the source rows the visible target rows reach go through the first pass.
    const int32_t firstRow = down.first.front();
    const int32_t lastRow = down.first.back() + down.count.back() - 1;
    std::vector<uint8_t> narrowed(std::size_t(lastRow - firstRow + 1) * cols * 3);
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        const uint8_t* in = picture.pixels + std::size_t(y) * picture.width * 3;
        uint8_t* out = narrowed.data() + std::size_t(y - firstRow) * cols * 3;
        for (int32_t x = 0; x < cols; ++x) {
            int32_t sum[3] = {0, 0, 0};
            const int32_t* w = &across.weights[across.offset[x]];
            const uint8_t* px = in + std::size_t(across.first[x]) * 3;
            for (int32_t k = 0; k < across.count[x]; ++k, px += 3) {
                for (int c = 0; c < 3; ++c) sum[c] += w[k] * px[c];
            }
            // Surface order is blue, green, red.
            for (int c = 0; c < 3; ++c) out[x * 3 + 2 - c] = clampByte(sum[c]);
        }
    }
    const std::size_t narrowRow = std::size_t(cols) * 3;
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* out = surface.row(y);
        const int32_t* w = &down.weights[down.offset[y]];
        const uint8_t* base = narrowed.data() + std::size_t(down.first[y] - firstRow) * narrowRow;
        for (std::size_t i = 0; i < narrowRow; ++i) {
            int32_t sum = 0;
            for (int32_t k = 0; k < down.count[y]; ++k) sum += w[k] * base[k * narrowRow + i];
            out[i] = clampByte(sum);
        }
    }
}

}  // namespace vem::print
