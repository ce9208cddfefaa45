// The temporary print system the interface library tests run on.
#include "tests/ui/ui_fixture.h"

#include <filesystem>

#include "platform/install.h"
#include "platform/text.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "ui/interface_types.h"

namespace vem::test {

namespace fs = std::filesystem;

// The device data file is copied into the driver directory before the printer is created, so it is
// in place when the printer event runs; held_ keeps one handle open for the whole test.
void UiHostTest::SetUp() {
    HostTest::SetUp();
    const auto directory = platform::printerDriverDirectory(u"");
    ASSERT_TRUE(directory);
    fs::copy_file(VEM_TEST_DEVICE_DATA, fs::path(platform::toAnsi(*directory)) / "vemrend6.dat",
                  fs::copy_options::overwrite_existing);
    createPrinter(kPrinterName);
    held_ = printer();
    ASSERT_TRUE(held_);
}

void UiHostTest::createPrinter(std::u16string_view name) {
    // The printer's port is a file inside the test's temporary folder.
    addPrinter(name, platform::fromAnsi((temp_.folder() / "port.bin").string()));
    std::u16string writable(name);
    ASSERT_TRUE(DrvPrinterEvent(writable.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
}

// Each call opens a new handle, which the caller owns.
std::unique_ptr<platform::host::HostPrinter> UiHostTest::printer() {
    return open(kPrinterName);
}

Devmode UiHostTest::defaultRecord() {
    Devmode record{};
    LONG size = sizeof record;
    std::u16string name(kPrinterName);
    // size goes in as the whole Devmode, public and private parts together, for the driver
    // default.
    EXPECT_TRUE(DrvConvertDevMode(name.data(), nullptr, &record.dm, &size, CDM_DRIVER_DEFAULT));
    return record;
}

std::vector<PaperStock> UiHostTest::storedStocks() {
    // An empty list when no stock list can be read.
    return ReadStockList(*held_).value_or(std::vector<PaperStock>{});
}

void UiHostTest::storeStocks(const std::vector<PaperStock>& stocks) {
    // The array's raw bytes are stored; for example, 3 stocks take 3 × sizeof(PaperStock) bytes.
    ASSERT_EQ(held_->setData(kStockListValue, platform::kRegBinary, stocks.data(),
                             static_cast<uint32_t>(stocks.size() * sizeof(PaperStock))),
              platform::kErrorSuccess);
}

void UiHostTest::storeInstalledPaper(const PaperStock& stock) {
    ASSERT_TRUE(WriteInstalledPaper(*held_, installedPaperFromStock(stock)));
}

PaperStock stockOf(std::u16string_view name, int32_t width, int32_t length) {
    PaperStock s{};
    copyText(s.name, name);
    s.width = width;
    s.length = length;
    s.stockFlags = kStockGapLabel | kStockSelectable;
    return s;
}

std::u16string textOf(const char16_t* slot, std::size_t chars) {
    return std::u16string(textView(slot, chars));
}

}  // namespace vem::test
