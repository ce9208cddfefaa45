// Error diffusion with the six published kernels. Rows run from the page's bottom row to its top
// row, each left to right. A pixel above 128 becomes white with error v - 255, any other black
// with error v; each unprocessed neighbour inside the picture gets error x weight / divisor,
// truncated toward zero term by term, and is clamped to 0..255 as it is stored.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "render/imaging/halftone_methods.h"

namespace vem::halftone {

namespace {

struct Tap {
    int dx;
    int dy;  // rows further in processing order (upwards on the page)
    int weight;
};

struct FloydSteinberg {
    static constexpr int kDivisor = 16;
    static constexpr int kRows = 1;
    static constexpr Tap kTaps[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
};

struct Burkes {
    static constexpr int kDivisor = 32;
    static constexpr int kRows = 1;
    static constexpr Tap kTaps[] = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4},
                                    {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
};

struct Stucki {
    static constexpr int kDivisor = 42;
    static constexpr int kRows = 2;
    static constexpr Tap kTaps[] = {{1, 0, 8},  {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4},
                                    {0, 1, 8},  {1, 1, 4}, {2, 1, 2},  {-2, 2, 1},
                                    {-1, 2, 2}, {0, 2, 4}, {1, 2, 2},  {2, 2, 1}};
};

struct JarvisJudiceNinke {
    static constexpr int kDivisor = 48;
    static constexpr int kRows = 2;
    static constexpr Tap kTaps[] = {{1, 0, 7},  {2, 0, 5}, {-2, 1, 3}, {-1, 1, 5},
                                    {0, 1, 7},  {1, 1, 5}, {2, 1, 3},  {-2, 2, 1},
                                    {-1, 2, 3}, {0, 2, 5}, {1, 2, 3},  {2, 2, 1}};
};

struct Sierra {
    static constexpr int kDivisor = 32;
    static constexpr int kRows = 2;
    static constexpr Tap kTaps[] = {{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5},
                                    {1, 1, 4}, {2, 1, 2}, {-1, 2, 2}, {0, 2, 3},  {1, 2, 2}};
};

struct StevensonArce {
    static constexpr int kDivisor = 200;
    static constexpr int kRows = 3;
    static constexpr Tap kTaps[] = {{2, 0, 32}, {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30},
                                    {3, 1, 16}, {-2, 2, 12}, {0, 2, 26},  {2, 2, 12},
                                    {-3, 3, 5}, {-1, 3, 12}, {1, 3, 12},  {3, 3, 5}};
};

// Every kernel reaches at most three columns sideways; the working rows carry that margin on
// both sides, so taps outside the picture land in the margin and are never read back.
constexpr int kMargin = 3;

template <int Weight, int Divisor>
inline void addError(int16_t* cell, int error) {
    const int v = *cell + error * Weight / Divisor;
    *cell = static_cast<int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

template <typename K, std::size_t... I>
inline void spread(int16_t* const* rows, int x, int error, std::index_sequence<I...>) {
    (addError<K::kTaps[I].weight, K::kDivisor>(rows[K::kTaps[I].dy] + x + K::kTaps[I].dx, error),
     ...);
}

// Working rows: slot (step % slots) holds the row processed at that step, with its margins.
class RowRing {
  public:
    RowRing(int32_t width, int slots)
        : span_(static_cast<std::size_t>(width) + 2 * kMargin),
          slots_(slots),
          cells_(span_ * static_cast<std::size_t>(slots)) {}

    int16_t* slot(int32_t step) { return cells_.data() + (step % slots_) * span_ + kMargin; }

    void load(int32_t step, const uint8_t* grey, int32_t width) {
        int16_t* row = slot(step);
        for (int32_t x = 0; x < width; ++x) row[x] = grey[x];
    }

  private:
    std::size_t span_;
    int slots_;
    std::vector<int16_t> cells_;
};

inline int clampValue(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The four shares of a pixel's error under Floyd-Steinberg, by the pixel's value: error x 7, 3,
// 5 and 1 sixteenths, each truncated toward zero.
struct FloydSteinbergShares {
    int16_t right, belowLeft, below, belowRight;
};

constexpr auto kFloydSteinbergShares = [] {
    std::array<FloydSteinbergShares, 256> t{};
    for (int v = 0; v < 256; ++v) {
        const int e = v > 128 ? v - 255 : v;
        t[v] = {int16_t(e * 7 / 16), int16_t(e * 3 / 16), int16_t(e * 5 / 16), int16_t(e / 16)};
    }
    return t;
}();

// One row of Floyd-Steinberg with the four cells the kernel touches in registers: the value
// carried to the right and the three cells of the next row, which the pixels x - 1, x and x + 1
// all add to before the leftmost is stored. The shares come from a table, which keeps the chain
// from one pixel to the next short. The sums and clamps are those of the tap-by-tap loop, in the
// same order.
class FloydSteinbergRow {
  public:
    FloydSteinbergRow(const int16_t* cur, int16_t* next, uint8_t* out)
        : cur_(cur), next_(next), out_(out), carry_(cur[0]), left_(next[-1]), centre_(next[0]) {}

    void step(int32_t x) {
        const FloydSteinbergShares& share = kFloydSteinbergShares[carry_];
        out_[x] = carry_ > 128 ? 255 : 0;
        carry_ = clampValue(cur_[x + 1] + share.right);
        const int right = clampValue(next_[x + 1] + share.belowRight);
        next_[x - 1] = static_cast<int16_t>(clampValue(left_ + share.belowLeft));
        left_ = clampValue(centre_ + share.below);
        centre_ = right;
    }

    // Steps over a run of pure black or white from x, which spreads no error: copied as it is.
    // Returns the end of the run.
    int32_t skipRun(int32_t x, int32_t width) {
        if (carry_ != 0 && carry_ != 255) return x;
        next_[x - 1] = static_cast<int16_t>(left_);
        next_[x] = static_cast<int16_t>(centre_);
        do {
            out_[x] = static_cast<uint8_t>(carry_);
            if (++x == width) return x;
            carry_ = cur_[x];
        } while (carry_ == 0 || carry_ == 255);
        left_ = next_[x - 1];
        centre_ = next_[x];
        return x;
    }

    // Stores the cells still held after the row's last pixel.
    void finish(int32_t width) {
        next_[width - 1] = static_cast<int16_t>(left_);
        next_[width] = static_cast<int16_t>(centre_);
    }

  private:
    const int16_t* cur_;
    int16_t* next_;
    uint8_t* out_;
    int carry_, left_, centre_;
};

// A row with the run shortcut, which is most of a receipt.
void diffuseFloydSteinbergRow(const int16_t* cur, int16_t* next, uint8_t* out, int32_t width) {
    FloydSteinbergRow row(cur, next, out);
    for (int32_t x = 0; x < width; ++x) {
        x = row.skipRun(x, width);
        if (x == width) return;
        row.step(x);
    }
    row.finish(width);
}

// Two rows at once, the upper one two pixels behind: pixel x of the upper row reads cells x and
// x + 1 of the row between, and the lower row stores cell x + 1 when it steps on x + 2. The two
// chains from pixel to pixel are independent, so the processor runs them side by side, which
// pays on photographs, where almost no pixel is pure black or white.
constexpr int32_t kUpperRowLag = 2;

void diffuseFloydSteinbergRowPair(const int16_t* cur, int16_t* middle, int16_t* next,
                                  uint8_t* lowerOut, uint8_t* upperOut, int32_t width) {
    FloydSteinbergRow lower(cur, middle, lowerOut);
    for (int32_t x = 0; x < kUpperRowLag; ++x) lower.step(x);
    FloydSteinbergRow upper(middle, next, upperOut);
    for (int32_t x = kUpperRowLag; x < width; ++x) {
        lower.step(x);
        upper.step(x - kUpperRowLag);
    }
    lower.finish(width);
    for (int32_t x = width - kUpperRowLag; x < width; ++x) upper.step(x);
    upper.finish(width);
}

// Whether most of a row is pure black or white, where the run shortcut beats the row pairs.
bool mostlyPure(const int16_t* row, int32_t width) {
    int32_t pure = 0;
    for (int32_t x = 0; x < width; ++x) pure += (row[x] == 0) | (row[x] == 255);
    return 2 * pure > width;
}

template <typename K>
void diffuseRow(int16_t* const* rows, uint8_t* out, int32_t width) {
    constexpr auto taps = std::make_index_sequence<std::size(K::kTaps)>();
    const int16_t* cur = rows[0];
    for (int32_t x = 0; x < width; ++x) {
        const int v = cur[x];
        const bool white = v > 128;
        out[x] = white ? 255 : 0;
        const int error = white ? v - 255 : v;
        if (error != 0) spread<K>(rows, x, error, taps);
    }
}

// Floyd-Steinberg over three working rows, taking rows one at a time or two at a time.
void diffuseFloydSteinberg(PageRaster& raster) {
    const int32_t w = raster.width;
    const int32_t h = raster.height;
    RowRing ring(w, 3);
    // Step i processes page row h - 1 - i; a row is loaded before anything is added to it, into
    // the slot of a row already done.
    int32_t loaded = 0;
    const auto loadUpTo = [&](int32_t step) {
        for (; loaded <= step && loaded < h; ++loaded) {
            ring.load(loaded, raster.row(h - 1 - loaded), w);
        }
    };
    for (int32_t s = 0; s < h;) {
        loadUpTo(s + 1);
        int16_t* cur = ring.slot(s);
        if (s + 1 < h && w > kUpperRowLag && !mostlyPure(cur, w)) {
            loadUpTo(s + 2);
            diffuseFloydSteinbergRowPair(cur, ring.slot(s + 1), ring.slot(s + 2),
                                         raster.row(h - 1 - s), raster.row(h - 2 - s), w);
            s += 2;
        } else {
            diffuseFloydSteinbergRow(cur, ring.slot(s + 1), raster.row(h - 1 - s), w);
            s += 1;
        }
    }
}

template <typename K>
void diffuse(PageRaster& raster) {
    const int32_t w = raster.width;
    const int32_t h = raster.height;
    constexpr int kSlots = K::kRows + 1;
    RowRing ring(w, kSlots);
    // Step s processes page row h - 1 - s.
    for (int32_t s = 0; s < std::min<int32_t>(kSlots, h); ++s) {
        ring.load(s, raster.row(h - 1 - s), w);
    }
    for (int32_t s = 0; s < h; ++s) {
        int16_t* rows[kSlots];
        for (int d = 0; d < kSlots; ++d) rows[d] = ring.slot(s + d);
        uint8_t* out = raster.row(h - 1 - s);
        diffuseRow<K>(rows, out, w);
        const int32_t next = s + kSlots;
        if (next < h) ring.load(next, raster.row(h - 1 - next), w);
    }
}

}  // namespace

Status diffuseError(PageRaster& raster, Halftone method) {
    constexpr const char* kStage = "halftonePage";
    if (raster.width <= 0 || raster.height <= 0) return stageDone(kStage);
    try {
        switch (method) {
            case Halftone::Burkes:
                diffuse<Burkes>(raster);
                break;
            case Halftone::Stucki:
                diffuse<Stucki>(raster);
                break;
            case Halftone::JarvisJudiceNinke:
                diffuse<JarvisJudiceNinke>(raster);
                break;
            case Halftone::Sierra:
                diffuse<Sierra>(raster);
                break;
            case Halftone::StevensonArce:
                diffuse<StevensonArce>(raster);
                break;
            default:
                diffuseFloydSteinberg(raster);
                break;
        }
    } catch (const std::bad_alloc&) {
        return stageFailed(StageCode::NoMemory, kStage, "no memory for the error rows");
    }
    return stageDone(kStage);
}

}  // namespace vem::halftone
