// A whole page in one process: the W1 and W2 receipts drawn into the driver's surface and sent
// with DrvSendPage, from the surface to printer bytes in the output buffer (flushed to a spooler
// that drops them), ESC/POS and ZPL with Floyd-Steinberg. The driver is the rendering library
// built here, loaded and enabled the way vemprint does it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/workloads.h"
#include "settings/devmode.h"
#include "tests/doubles/memory_printer.h"
#include "tools/vemprint/device_session.h"
#include "tools/vemprint/driver_library.h"
#include "tools/vemprint/paper_length.h"

namespace vem::bench {
namespace {

// The model's printer with no stored values, whose spooler takes every block and keeps nothing.
test::MemoryPrinter benchPrinter() {
    test::MemoryPrinter printer =
        test::modelPrinter(u"bench", u"" VEM_DEVICE_DATA_FILE_U, u"" VEMREND6_PATH_U);
    printer.keepWrites = false;
    printer.startDoc(u"bench", u"RAW");
    return printer;
}

[[noreturn]] void giveUp(const std::string& why) {
    std::fprintf(stderr, "bench_job: %s\n", why.c_str());
    std::exit(1);
}

const print::DriverLibrary& driver() {
    static const std::unique_ptr<print::DriverLibrary> library = [] {
        std::string error;
        auto lib = print::DriverLibrary::load(*benchPrinter().driver, error);
        if (!lib) giveUp(error);
        return lib;
    }();
    return *library;
}

// The job's record: the language, Floyd-Steinberg, the resolution factor, and a custom paper
// 72.1 mm wide (576 dots at 203 dpi) exactly as long as the receipt.
std::vector<uint8_t> jobRecord(uint32_t language, int factor) {
    Devmode d = devmodeTemplate();
    d.priv.languageIndex = language;
    d.priv.ditherMethod = 0;
    d.priv.lowResEnhance = int16_t(factor - 1);
    d.dm.dmPaperSize = kCustomPaperNumber;
    d.dm.dmPaperWidth = 721;
    d.dm.dmPaperLength = int16_t(print::lengthForRows(kReceiptHeight, 203, 0));
    d.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    const auto* p = reinterpret_cast<const uint8_t*>(&d);
    return {p, p + sizeof d};
}

void copyInto(const Surface& page, const print::SurfaceView& s) {
    const std::size_t row = std::min<std::size_t>(page.rowBytes(), std::size_t(s.width) * 3);
    for (int32_t y = 0; y < std::min(page.height, s.height); ++y) {
        std::memcpy(s.row(y), page.bgr.data() + std::size_t(y) * page.rowBytes(), row);
    }
}

void WholePage(benchmark::State& state, uint32_t language, int factor) {
    const Surface page = makeReceiptSurface(kReceiptWidth * factor, kReceiptHeight * factor);
    test::MemoryPrinter printer = benchPrinter();
    std::vector<uint8_t> record = jobRecord(language, factor);
    std::string error;
    const auto& entry = driver().entry();
    auto session = print::DeviceSession::open(entry, record, u"bench", printer.handle(), error);
    if (!session) giveUp(error);
    if (session->view().width != page.width || session->view().height != page.height) {
        giveUp("the surface is not the size of the page");
    }
    std::u16string title = u"bench";
    if (!entry.startDoc(session->surface(), title.data(), 1)) giveUp("DrvStartDoc failed");
    for (auto _ : state) {
        state.PauseTiming();
        entry.startPage(session->surface());
        copyInto(page, session->view());
        state.ResumeTiming();
        if (!entry.sendPage(session->surface())) giveUp("DrvSendPage failed");
    }
    entry.endDoc(session->surface(), 0);
    state.counters["bytes_per_page"] = double(printer.bytesWritten) / double(state.iterations());
}

BENCHMARK_CAPTURE(WholePage, EscPos / W1, kLanguageEscPos, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePage, EscPos / W2, kLanguageEscPos, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePage, Zpl / W1, kLanguageZpl, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePage, Zpl / W2, kLanguageZpl, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vem::bench

BENCHMARK_MAIN();
