// The yardsticks for the page stage benchmarks: plain C++ loops doing the same integer
// arithmetic as the stages, written the obvious way and without tricks, over the same pages.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/workloads.h"

namespace vem::bench {

namespace {

// Rows are padded to a multiple of 4 columns, so width 575 gives stride 576. The buffer holds
// stride × height bytes, and the columns past width are padding.
struct Grey {
    int32_t width = 0, height = 0, stride = 0;
    std::vector<uint8_t> pixels;
    explicit Grey(const Surface& s)
        : width(s.width),
          height(s.height),
          stride((s.width + 3) & ~3),
          pixels(static_cast<std::size_t>(stride) * s.height) {}
};

void plainGrey(const Surface& s, Grey& g) {
    for (int32_t y = 0; y < s.height; ++y) {
        const uint8_t* in = s.bgr.data() + y * s.rowBytes();
        uint8_t* out = g.pixels.data() + static_cast<std::size_t>(y) * g.stride;
        for (int32_t x = 0; x < s.width; ++x) {
            // The input is BGR, so in[3x] is blue. The weights sum to 128, so dividing by 128
            // keeps the result in 0..255.
            out[x] = static_cast<uint8_t>(
                (15 * in[3 * x] + 75 * in[3 * x + 1] + 38 * in[3 * x + 2]) / 128);
        }
        // Padding columns get 255, the value of white.
        for (int32_t x = s.width; x < g.stride; ++x) out[x] = 255;
    }
}

int clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Floyd-Steinberg with one row of values being processed and one row receiving error, bottom
// row first, each row left to right, each term truncated and each stored value clamped.
void plainFloydSteinberg(const Grey& in, Grey& out) {
    const int32_t w = in.width, h = in.height;
    std::vector<int> cur(w), next(w);
    auto load = [&](std::vector<int>& row, int32_t y) {
        const uint8_t* p = in.pixels.data() + static_cast<std::size_t>(y) * in.stride;
        for (int32_t x = 0; x < w; ++x) row[x] = p[x];
    };
    load(cur, h - 1);
    for (int32_t y = h - 1; y >= 0; --y) {
        if (y > 0) load(next, y - 1);
        uint8_t* o = out.pixels.data() + static_cast<std::size_t>(y) * out.stride;
        for (int32_t x = 0; x < w; ++x) {
            const int v = cur[x];
            // Values up to 128 print black. For example, v = 100 gives e = 100, and the right
            // neighbour gains 100 × 7 / 16 = 43. v = 200 gives white, and e = -55 gives -385 / 16
            // = -24, because the division truncates toward zero.
            const int e = v > 128 ? v - 255 : v;
            o[x] = v > 128 ? 255 : 0;
            // These bounds tests stand in for the margin cells that the C floor keeps: error is
            // dropped past either edge.
            if (x + 1 < w) cur[x + 1] = clamp255(cur[x + 1] + e * 7 / 16);
            if (y > 0) {
                if (x > 0) next[x - 1] = clamp255(next[x - 1] + e * 3 / 16);
                next[x] = clamp255(next[x] + e * 5 / 16);
                if (x + 1 < w) next[x + 1] = clamp255(next[x + 1] + e * 1 / 16);
            }
        }
        // The row just filled with error becomes the current one. The old row is overwritten by
        // load on the next pass, so it needs no clearing.
        std::swap(cur, next);
    }
}

// Averages 2 x 2 blocks; exactly half white gives black.
void plainReduce(const Grey& in, Grey& out) {
    for (int32_t y = 0; y < out.height; ++y) {
        // Row pairs are counted from the bottom, so an odd top row is dropped. For example, with
        // in.height 5 and out.height 2, y = 0 reads rows 1 and 2, and y = 1 reads rows 3 and 4.
        const uint8_t* a = in.pixels.data() +
                           static_cast<std::size_t>(in.height - 2 * (out.height - y)) * in.stride;
        const uint8_t* b = a + in.stride;
        uint8_t* o = out.pixels.data() + static_cast<std::size_t>(y) * out.stride;
        for (int32_t x = 0; x < out.width; ++x) {
            const int sum = a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1];
            // Two whites sum to 510, and 1020 > 1020 is false, so the pixel is black. Three whites
            // give 1530, which is white.
            o[x] = 2 * sum > 4 * 255 ? 255 : 0;
        }
    }
}

void plainPack(const Grey& in, std::vector<uint8_t>& out) {
    // Integer division drops a trailing half byte: stride 580 gives 72 bytes, which covers pixels
    // 0 to 575.
    const int32_t bytesPerRow = in.stride / 8;
    for (int32_t y = 0; y < in.height; ++y) {
        const uint8_t* p = in.pixels.data() + static_cast<std::size_t>(y) * in.stride;
        uint8_t* o = out.data() + static_cast<std::size_t>(y) * bytesPerRow;
        for (int32_t i = 0; i < bytesPerRow; ++i) {
            uint8_t byte = 0;
            for (int k = 0; k < 8; ++k) {
                // A nonzero pixel, meaning white, sets its bit, with the leftmost pixel in the top
                // bit.
                if (p[8 * i + k] != 0) byte |= static_cast<uint8_t>(0x80 >> k);
            }
            o[i] = byte;
        }
    }
}

Grey halfSize(const Grey& g) {
    // Grey's constructor reads only width and height, so an otherwise empty Surface supplies the
    // halved shape. Halving truncates, so 575 becomes 287.
    Surface shape;
    shape.width = g.width / 2;
    shape.height = g.height / 2;
    return Grey(shape);
}

// The buffers of one page: its grey values, its halftone, the halftone reduced by 2, packed.
struct Buffers {
    const Surface& surface;
    // Members initialise in declaration order. half and packed are built from bw, so bw must stay
    // declared before them.
    Grey grey, bw, half;
    std::vector<uint8_t> packed;
    explicit Buffers(Workload workload)
        : surface(workloadSurface(workload)),
          grey(surface),
          bw(surface),
          half(halfSize(bw)),
          packed(static_cast<std::size_t>(bw.stride / 8) * bw.height) {
        // The constructor fills grey and bw once, so the single-stage benchmarks start from a real
        // halftone rather than zeros.
        plainGrey(surface, grey);
        plainFloydSteinberg(grey, bw);
    }
};

template <typename Body>
void timed(benchmark::State& state, const void* result, Body body) {
    // Each pass reports the output buffer as used and forces memory writes, so the compiler cannot
    // drop the stage's stores.
    for (auto _ : state) {
        body();
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

void PlainGrey(benchmark::State& state, Workload workload) {
    Buffers b(workload);
    timed(state, b.grey.pixels.data(), [&] { plainGrey(b.surface, b.grey); });
}

void PlainFloydSteinberg(benchmark::State& state, Workload workload) {
    Buffers b(workload);
    timed(state, b.bw.pixels.data(), [&] { plainFloydSteinberg(b.grey, b.bw); });
}

void PlainPack(benchmark::State& state, Workload workload) {
    Buffers b(workload);
    timed(state, b.packed.data(), [&] { plainPack(b.bw, b.packed); });
}

void PlainReduce(benchmark::State& state, Workload workload) {
    Buffers b(workload);
    timed(state, b.half.pixels.data(), [&] { plainReduce(b.bw, b.half); });
}

// grey -> Floyd-Steinberg -> (reduce by 2 for W2) -> pack, into buffers made once.
void PlainChain(benchmark::State& state, Workload workload) {
    Buffers b(workload);
    // Only W2 is rendered at double size, so only W2 is reduced.
    const bool reduce = workload == Workload::W2;
    timed(state, b.packed.data(), [&] {
        plainGrey(b.surface, b.grey);
        plainFloydSteinberg(b.grey, b.bw);
        if (reduce) plainReduce(b.bw, b.half);
        // packed is sized for bw, so the smaller reduced page also fits in it.
        plainPack(reduce ? b.half : b.bw, b.packed);
    });
}

}  // namespace

// Each registration passes its workload to the function and reports times in milliseconds.
BENCHMARK_CAPTURE(PlainGrey, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainGrey, W2, Workload::W2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainGrey, W3, Workload::W3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainFloydSteinberg, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainFloydSteinberg, W2, Workload::W2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainFloydSteinberg, W3, Workload::W3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainFloydSteinberg, Photo, Workload::Photo)->Unit(benchmark::kMillisecond);
// Reduce is timed on W2 alone, the one page the chain reduces.
BENCHMARK_CAPTURE(PlainReduce, W2, Workload::W2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainPack, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainPack, W3, Workload::W3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainChain, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainChain, W2, Workload::W2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainChain, W3, Workload::W3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainChain, Photo, Workload::Photo)->Unit(benchmark::kMillisecond);

}  // namespace vem::bench
