// A sheet over an in-memory printer for the page tests: device, settings, paper, properties.
#pragma once

#include <string_view>
#include <vector>

#include "settings/paper_stocks.h"
#include "tests/doubles/memory_printer.h"
#include "tests/settings/settings_fixture.h"
#include "ui/pages/edit_paper.h"
#include "ui/pages/sheet_view.h"

namespace vem::test {

struct PageFixture {
    MemoryPrinter printer;
    DeviceData device = rasterPrinter();
    Devmode settings = devmodeTemplate();
    InstalledPaper currentPaper{};
    PrinterProperties properties{};

    PageFixture();
    SheetView view() { return SheetView{settings, currentPaper, properties, device, &printer}; }
    void storeStocks(const std::vector<PaperStock>& stocks);
    std::vector<PaperStock> stocks();
};

// A stock list in memory with the stored list's rules: a missing list takes no stock, a name is
// replaced in place or appended, removing a name not in the list changes nothing.
class ListStockStore final : public StockStore {
  public:
    explicit ListStockStore(std::vector<PaperStock> stocks) : stocks(std::move(stocks)) {}
    bool save(const PaperStock& stock) override;
    bool remove(std::u16string_view name) override;
    std::vector<PaperStock> stocks;
    std::vector<std::u16string> calls;
};

// USER 72 x 100 mm, "Label 40x30" (3 mm gaps), "Receipt" 58 mm continuous with 2 mm margins.
std::vector<PaperStock> threeStocks();

}  // namespace vem::test
