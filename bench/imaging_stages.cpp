// The page stages on the benchmark pages, one benchmark per stage, and the chain
// grey -> halftone -> reduce -> pack that every page goes through.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/workloads.h"
#include "render/imaging/adjustments.h"
#include "render/imaging/geometry.h"
#include "render/imaging/halftone.h"
#include "render/imaging/pack_page.h"

namespace vem::bench {

namespace {

// The pipeline renders W2 at twice the printer's resolution and reduces it by 2.
int factorOf(Workload workload) {
    return workload == Workload::W2 ? 2 : 1;
}

// A stage that fails makes the timings of its benchmark meaningless: the benchmark is marked
// with the stage's error and its loop ends.
bool failed(benchmark::State& state, const Status& status) {
    if (status) return false;
    state.SkipWithError(status.describe().c_str());
    return true;
}

PageSurface viewOf(const Surface& s) {
    return {const_cast<uint8_t*>(s.bgr.data()), s.bgr.size(), s.width, s.height};
}

// The benchmark pages are made before timing starts; a page that cannot be made skips the
// benchmark, whose loop then does not run.
PageRaster greyPage(benchmark::State& state, const Surface& s) {
    PageRaster grey = *makeRaster(s.width, s.height, 255);
    failed(state, toGrey(viewOf(s), grey));
    return grey;
}

PageRaster copyOf(const PageRaster& r) {
    PageRaster c = *makeRaster(r.width, r.height, 0);
    std::memcpy(c.pixels.get(), r.pixels.get(), r.byteCount());
    return c;
}

PageRaster halftonedPage(benchmark::State& state, Workload workload) {
    PageRaster page = greyPage(state, workloadSurface(workload));
    if (!state.error_occurred()) failed(state, halftonePage(page, 0, 1));
    return page;
}

void Grey(benchmark::State& state, Workload workload) {
    const Surface& s = workloadSurface(workload);
    PageRaster grey = *makeRaster(s.width, s.height, 255);
    for (auto _ : state) {
        if (failed(state, toGrey(viewOf(s), grey))) break;
        benchmark::DoNotOptimize(grey.pixels.get());
        benchmark::ClobberMemory();
    }
}

void ContrastBrightness(benchmark::State& state, Workload workload) {
    std::vector<uint8_t> bgr = workloadSurface(workload).bgr;
    for (auto _ : state) {
        adjustContrast(bgr.data(), bgr.size() / 3, 20);
        adjustBrightness(bgr.data(), bgr.size() / 3, 10);
        benchmark::DoNotOptimize(bgr.data());
        benchmark::ClobberMemory();
    }
}

// halftonePage works in the page's own buffer, so each pass starts from a fresh copy of the
// grey page, made outside the timed region.
void Halftone(benchmark::State& state, Workload workload, uint32_t method) {
    const PageRaster grey = greyPage(state, workloadSurface(workload));
    PageRaster work = copyOf(grey);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.pixels.get(), grey.pixels.get(), grey.byteCount());
        state.ResumeTiming();
        if (failed(state, halftonePage(work, method, 1))) break;
        benchmark::DoNotOptimize(work.pixels.get());
        benchmark::ClobberMemory();
    }
}

// A stage that replaces the page: each pass gets its own copy, made outside the timed region.
template <typename Stage>
void ReplacingStage(benchmark::State& state, const PageRaster& input, Stage stage) {
    for (auto _ : state) {
        state.PauseTiming();
        PageRaster work = copyOf(input);
        state.ResumeTiming();
        if (failed(state, stage(work))) break;
        benchmark::DoNotOptimize(work.pixels.get());
        state.PauseTiming();
        work = PageRaster{};  // freed outside the timed region too
        state.ResumeTiming();
    }
}

void Reduce(benchmark::State& state, Workload workload) {
    ReplacingStage(state, halftonedPage(state, workload),
                   [](PageRaster& p) { return reducePage(p, 2); });
}

void Pack(benchmark::State& state, Workload workload) {
    const PageRaster bw = halftonedPage(state, workload);
    for (auto _ : state) {
        state.PauseTiming();
        PageRaster work = copyOf(bw);
        state.ResumeTiming();
        PackedPage packed = packPage(std::move(work));
        benchmark::DoNotOptimize(packed.buffer.get());
        state.PauseTiming();
        packed = PackedPage{};
        state.ResumeTiming();
    }
}

void Scale(benchmark::State& state, Workload workload) {
    // Scale to a 72 mm print width at 203 dpi.
    ReplacingStage(state, greyPage(state, workloadSurface(workload)), [](PageRaster& p) {
        return scalePage(p, {2, 575, 10000, 1});
    });
}

void Turn(benchmark::State& state, Workload workload) {
    ReplacingStage(state, halftonedPage(state, workload),
                   [](PageRaster& p) { return turnPage(p, 2, 0, 1); });
}

void Place(benchmark::State& state, Workload workload) {
    ReplacingStage(state, halftonedPage(state, workload),
                   [](PageRaster& p) { return placePage(p, placementOnRaster(p, -15, 0, 0x20)); });
}

void Trim(benchmark::State& state, Workload workload) {
    ReplacingStage(state, halftonedPage(state, workload),
                   [](PageRaster& p) { return trimBlankRows(p, 3); });
}

void MirrorInvert(benchmark::State& state, Workload workload) {
    PageRaster page = halftonedPage(state, workload);
    for (auto _ : state) {
        mirrorPage(page, 1);
        invertPage(page);
        benchmark::DoNotOptimize(page.pixels.get());
        benchmark::ClobberMemory();
    }
}

// What processPage does for a page without watermark, scaling or turns: a new grey raster,
// grey conversion, halftoning with the reduction, packing.
void Chain(benchmark::State& state, Workload workload, uint32_t method) {
    const Surface& s = workloadSurface(workload);
    for (auto _ : state) {
        auto grey = makeRaster(s.width, s.height, 255);
        if (failed(state, toGrey(viewOf(s), *grey)) ||
            failed(state, halftonePage(*grey, method, factorOf(workload))))
            break;
        PackedPage packed = packPage(std::move(*grey));
        benchmark::DoNotOptimize(packed.buffer.get());
    }
}

}  // namespace

#define VEM_EACH_WORKLOAD(fn)                                               \
    BENCHMARK_CAPTURE(fn, W1, Workload::W1)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(fn, W2, Workload::W2)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(fn, W3, Workload::W3)->Unit(benchmark::kMillisecond)

VEM_EACH_WORKLOAD(Grey);
VEM_EACH_WORKLOAD(ContrastBrightness);
BENCHMARK_CAPTURE(Halftone, FloydSteinberg / W1, Workload::W1, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, FloydSteinberg / W2, Workload::W2, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, FloydSteinberg / W3, Workload::W3, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, FloydSteinberg / Photo, Workload::Photo, 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, Adaptive / W1, Workload::W1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, Burkes / W1, Workload::W1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, Stucki / W1, Workload::W1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, Jarvis / W1, Workload::W1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, Sierra / W1, Workload::W1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, StevensonArce / W1, Workload::W1, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, Bayer / W1, Workload::W1, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Halftone, Threshold / W1, Workload::W1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reduce, W2, Workload::W2)->Unit(benchmark::kMillisecond);
VEM_EACH_WORKLOAD(Pack);
BENCHMARK_CAPTURE(Scale, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Turn, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Place, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Trim, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MirrorInvert, W1, Workload::W1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, FloydSteinberg / W1, Workload::W1, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, Stucki / W1, Workload::W1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, Adaptive / W1, Workload::W1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, FloydSteinberg / W2, Workload::W2, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, Stucki / W2, Workload::W2, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, Adaptive / W2, Workload::W2, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, FloydSteinberg / W3, Workload::W3, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, FloydSteinberg / Photo, Workload::Photo, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, Stucki / W3, Workload::W3, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chain, Adaptive / W3, Workload::W3, 1)->Unit(benchmark::kMillisecond);

}  // namespace vem::bench
