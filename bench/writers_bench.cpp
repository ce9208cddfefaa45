// The printer-language writers on the packed W1 receipt (576 x 8000 dots, grey, Floyd-Steinberg,
// packed as the pipeline does), each beside the plain work it is measured against: a copy of
// the page bytes into the output buffer for ESC/POS and TSPL, a bare zlib compress of the page
// plus a plain Base64 pass for ZPL. Every pass ends with the buffer flushed to a spooler that
// drops the bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/workloads.h"
#include "render/imaging/adjustments.h"
#include "render/imaging/halftone.h"
#include "render/imaging/pack_page.h"
#include "render/writers/base64.h"
#include "render/writers/escpos_writer.h"
#include "render/writers/tspl_writer.h"
#include "render/writers/zpl_writer.h"
#include "tests/doubles/memory_printer.h"

namespace vem {
namespace {

// The receipt as the writers get it: 1 bits printed (ESC/POS, ZPL) or 0 bits printed (TSPL).
struct ReceiptPages {
    PackedPage printedOnes;
    PackedPage printedZeros;
};

PackedPage packReceipt() {
    bench::Surface surface = bench::makeReceiptSurface();
    const PageSurface view{surface.bgr.data(), surface.bgr.size(), surface.width, surface.height};
    auto grey = makeRaster(surface.width, surface.height, 255);
    if (!grey || !toGrey(view, *grey) || !halftonePage(*grey, 0, 1)) {
        std::fprintf(stderr, "writers bench: the receipt could not be prepared\n");
        std::exit(1);
    }
    return packPage(std::move(*grey));
}

const ReceiptPages& receipt() {
    static const ReceiptPages pages = [] {
        ReceiptPages p{packReceipt(), packReceipt()};
        for (uint8_t& b : p.printedOnes.bytes()) b = static_cast<uint8_t>(~b);
        return p;
    }();
    return pages;
}

// One job's context around a buffer that drops what it flushes.
struct BenchJob {
    explicit BenchJob(uint32_t language) : output(spooler, language), settings(devmodeTemplate()) {
        settings.priv.languageIndex = language;
        device.rasterDpiX = device.rasterDpiY = 203;
    }
    JobContext context() {
        return JobContext{settings, paper, device, 203, 1, output, process, kHandOverFolder};
    }
    test::MemoryPrinter spooler = test::droppingPrinter();
    OutputBuffer output;
    Devmode settings;
    InstalledPaper paper{};
    DeviceDataFields device{};
    ProcessState process;
};

void setBytes(benchmark::State& state, const PackedPage& page) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.totalBytes));
}

void BM_CopyIntoBuffer(benchmark::State& state) {
    const PackedPage& page = receipt().printedOnes;
    BenchJob job(kLanguageEscPos);
    for (auto _ : state) {
        job.output.writeBytes(page.buffer.get(), page.totalBytes);
        job.output.flushOutput();
    }
    setBytes(state, page);
}

template <typename Writer>
void BM_WritePageImage(benchmark::State& state, uint32_t language) {
    const ReceiptPages& pages = receipt();
    const PackedPage& page = language == kLanguageTspl ? pages.printedZeros : pages.printedOnes;
    BenchJob job(language);
    const Writer writer;
    for (auto _ : state) {
        writer.writePageImage(job.context(), page);
        job.output.flushOutput();
    }
    setBytes(state, page);
}

void BM_EscPosImage(benchmark::State& state) {
    BM_WritePageImage<EscPosWriter>(state, kLanguageEscPos);
}
void BM_TsplImage(benchmark::State& state) {
    BM_WritePageImage<TsplWriter>(state, kLanguageTspl);
}
void BM_ZplImage(benchmark::State& state) {
    BM_WritePageImage<ZplWriter>(state, kLanguageZpl);
}

// The plain work of the ZPL writer: the same page bytes compressed in one call at the default
// level, then encoded in one Base64 pass.
void BM_ZlibCompressAndBase64(benchmark::State& state) {
    const PackedPage& page = receipt().printedOnes;
    std::vector<uint8_t> compressed(compressBound(static_cast<uLong>(page.totalBytes)));
    std::vector<char> text(base64Length(compressed.size()));
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(compressed.size());
        compress(compressed.data(), &size, page.buffer.get(), static_cast<uLong>(page.totalBytes));
        benchmark::DoNotOptimize(encodeBase64(compressed.data(), size, text.data()));
    }
    setBytes(state, page);
}

BENCHMARK(BM_CopyIntoBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EscPosImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TsplImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZlibCompressAndBase64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZplImage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vem

BENCHMARK_MAIN();
