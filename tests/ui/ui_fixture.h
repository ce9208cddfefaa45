// The interface library on a temporary host print system: the driver "Kalto KTL-PR100" with the
// device data file of the build, and a printer created the way the print system creates one
// (its printer event writes the first stock list).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/devmode.h"
#include "settings/paper_stock.h"
#include "spooler/host_printer.h"
#include "tests/spooler/spooler_fixture.h"

namespace vem::test {

inline constexpr const char16_t* kPrinterName = u"Receipt";

class UiHostTest : public HostTest {
  protected:
    void SetUp() override;

    // kPrinterName, opened anew (its handle is what the print system hands the library).
    std::unique_ptr<platform::host::HostPrinter> printer();
    void* handle() { return held_->handle(); }

    // The default record the library makes for kPrinterName.
    Devmode defaultRecord();

    std::vector<PaperStock> storedStocks();
    void storeStocks(const std::vector<PaperStock>& stocks);
    void storeInstalledPaper(const PaperStock& stock);

    // A printer added with the driver and initialised by its printer event.
    void createPrinter(std::u16string_view name);

  private:
    std::unique_ptr<platform::host::HostPrinter> held_;
};

// A selectable gap-label stock (um), no margins.
PaperStock stockOf(std::u16string_view name, int32_t width, int32_t length);

std::u16string textOf(const char16_t* slot, std::size_t chars);

}  // namespace vem::test
