// The page tests' sheet.
#include "tests/pages/page_fixture.h"

#include "settings/text.h"

namespace vem::test {

// The device limits are set here: up to 99 copies, speeds 200 to 600 in steps of 200, density up
// to 4, and labels at least 10 mm each way. The three stocks are stored in the printer, and the
// second, "Label 40x30", becomes the current paper.
PageFixture::PageFixture() {
    device.maxCopies = 99;
    device.speedMin = 200;
    device.speedMax = 600;
    device.speedStep = 200;
    device.densityMax = 4;
    device.minLabelWidth = 10000;
    device.minLabelLength = 10000;
    settings.dm.dmOrientation = 1;
    settings.dm.dmCopies = 1;
    storeStocks(threeStocks());
    currentPaper = installedPaperFromStock(threeStocks()[1]);
}

// The whole list goes in as one binary printer value, which stocks() reads back.
void PageFixture::storeStocks(const std::vector<PaperStock>& stocks) {
    printer.put(kStockListValue, platform::kRegBinary, stockListBytes(stocks));
}

std::vector<PaperStock> PageFixture::stocks() {
    // A list that cannot be read comes back empty.
    return ReadStockList(printer).value_or(std::vector<PaperStock>{});
}

bool ListStockStore::save(const PaperStock& stock) {
    // The call is recorded before the empty check, so tests can also count saves that failed.
    calls.push_back(u"save " + std::u16string(textView(stock.name)));
    if (stocks.empty()) return false;
    for (PaperStock& s : stocks) {
        if (textEquals(s.name, textView(stock.name))) {
            s = stock;
            return true;
        }
    }
    stocks.push_back(stock);
    return true;
}

// Returns true whether or not a stock by that name was found.
bool ListStockStore::remove(std::u16string_view name) {
    calls.push_back(u"remove " + std::u16string(name));
    for (auto it = stocks.begin(); it != stocks.end(); ++it) {
        if (textEquals(it->name, name)) {
            stocks.erase(it);
            break;
        }
    }
    return true;
}

std::vector<PaperStock> threeStocks() {
    PaperStock receipt = makeStock(u"Receipt", 58000, 0);
    receipt.leftMargin = receipt.rightMargin = 2000;
    receipt.stockFlags = kStockContinuous | kStockSelectable;
    return {makeStock(u"USER", 72000, 100000), makeStock(u"Label 40x30", 40000, 30000), receipt};
}

}  // namespace vem::test
