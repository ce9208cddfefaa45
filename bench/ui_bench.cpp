// One DrvDeviceCapabilities(DC_PAPERNAMES) on a printer of a temporary host print system (the
// "Kalto KTL-PR100" model with the stock list its printer event stores), and the bare device data
// load (LoadPrinterDeviceData) every such answer starts with. An answer should stay well under a
// millisecond: print dialogs ask for several capabilities of every printer they list.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/install.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "settings/device_data_file.h"
#include "ui/device_capabilities.h"
#include "ui/interface_types.h"

namespace vem {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "ui bench: %s\n", what);
    std::exit(1);
}

// A host print system in a temporary folder with the driver installed and one printer created.
class BenchPrinter {
  public:
    BenchPrinter() {
        std::string pattern = (fs::temp_directory_path() / "vem-ui-bench.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) fail("no temporary folder");
        folder_ = pattern;
        fs::create_directories(folder_ / "sys");
        ::setenv("VEM_ROOT", (folder_ / "root").c_str(), 1);
        ::setenv("VEM_SYSFS_ROOT", (folder_ / "sys").c_str(), 1);
        ::setenv("VEM_DEV_ROOT", (folder_ / "sys").c_str(), 1);
        const auto directory = platform::printerDriverDirectory(u"");
        if (!directory) fail("no driver directory");
        const fs::path dir(platform::toAnsi(*directory));
        fs::create_directories(dir);
        fs::copy_file(VEM_BENCH_DEVICE_DATA, dir / "vemrend6.dat");
        for (const char* file : {"vemrend6.dll", "vemrend6ui.dll"}) {
            std::FILE* f = std::fopen((dir / file).c_str(), "wb");
            if (!f) fail("cannot write the driver files");
            std::fclose(f);
        }
        platform::DriverInfo driver;
        driver.name = u"Kalto KTL-PR100";
        driver.driverPath = u"vemrend6.dll";
        driver.dataFile = u"vemrend6.dat";
        driver.configFile = u"vemrend6ui.dll";
        driver.defaultDataType = u"RAW";
        if (platform::addPrinterDriver(driver) != 0) fail("the driver could not be installed");
        platform::PrinterInfo info;
        info.name = u"Receipt";
        info.portName = platform::fromAnsi((folder_ / "port.bin").string());
        info.driverName = driver.name;
        if (platform::addPrinter(info) != 0) fail("the printer could not be added");
        std::u16string name = info.name;
        if (!DrvPrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0)) fail("no stock list");
        printer = platform::openPrinter(name);
        if (!printer) fail("the printer could not be opened");
    }
    ~BenchPrinter() {
        printer.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::unique_ptr<platform::Printer> printer;

  private:
    fs::path folder_;
};

BenchPrinter& benchPrinter() {
    static BenchPrinter p;
    return p;
}

void BM_PaperNames(benchmark::State& state) {
    platform::Printer& printer = *benchPrinter().printer;
    std::vector<char16_t> names(16 * kNameSlotChars);
    for (auto _ : state) {
        const DWORD count = DrvDeviceCapabilities(printer.handle(), nullptr,
                                                  capability::kPaperNames, names.data(), nullptr);
        if (count != 4) state.SkipWithError("unexpected paper count");
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_PaperNames)->Unit(benchmark::kMicrosecond);

void BM_LoadPrinterDeviceData(benchmark::State& state) {
    platform::Printer& printer = *benchPrinter().printer;
    for (auto _ : state) {
        auto data = LoadPrinterDeviceData(printer, nullptr);
        if (!data) state.SkipWithError("no device data");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_LoadPrinterDeviceData)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vem

BENCHMARK_MAIN();
