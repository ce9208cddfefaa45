// The previews as the pages redraw them: the Graphics sample (copy, contrast, brightness, grey,
// Stucki halftoning, grey written back) and one stock preview on a Cairo surface.
#include <benchmark/benchmark.h>

#include "settings/paper_stock.h"
#include "ui/preview/cairo_canvas.h"
#include "ui/preview/draw_objects.h"
#include "ui/preview/picture_previews.h"

namespace vem {
namespace {

void BM_GraphicsPreview(benchmark::State& state) {
    const Picture& sample = samplePicture();
    const GraphicsPreviewSettings settings{20, 10, 3, false};
    for (auto _ : state) {
        Picture p = graphicsPreview(sample, settings);
        benchmark::DoNotOptimize(p.bgr.data());
    }
}
BENCHMARK(BM_GraphicsPreview)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_DrawObjects(benchmark::State& state) {
    DeviceData device{};
    device.deviceWidth = 72000;
    PaperStock stock{};
    stock.width = 40000;
    stock.length = 30000;
    stock.gapHeight = 3000;
    stock.stockFlags = kStockGapLabel;
    CairoCanvas canvas(kStockPreviewWidth, kStockPreviewHeight);
    for (auto _ : state) {
        DrawObjects(canvas, stock, device, 1, 90, true, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawObjects)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vem
