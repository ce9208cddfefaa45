// The first stock list of a printer, and changing the stored stocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "settings/paper_stock_edit.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "tests/ui/ui_fixture.h"
#include "ui/interface_types.h"
#include "ui/sheet_context.h"

namespace vem::test {
namespace {

// Names are kept in stored order, so the comparisons check order as well as membership.
std::vector<std::u16string> namesOf(const std::vector<PaperStock>& stocks) {
    std::vector<std::u16string> names;
    for (const PaperStock& s : stocks) names.emplace_back(textView(s.name));
    return names;
}

class PrinterEventTest : public UiHostTest {
  protected:
    // Sends the initialise event by printer name with no handle.
    bool initialise() {
        std::u16string name(kPrinterName);
        return DrvPrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
    }
    // Loads a sheet context for the fixture printer with no settings; the stock edits below go
    // through it.
    std::unique_ptr<SheetContext> context() {
        return LoadSheetContext(printer(), {}, nullptr, kLoadShortUse);
    }
};

TEST_F(PrinterEventTest, ANewPrinterGetsTheModelsPapers) {
    // The stored value is the raw list: four fixed-size stock records, "USER" first, then the
    // model's three 72 mm papers.
    const auto value = readBinary(*printer(), kStockListValue);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->size(), 4 * kPaperStockSize);
    EXPECT_EQ(namesOf(storedStocks()),
              (std::vector<std::u16string>{u"USER", u"72 mm x 210 mm", u"72mm x 297mm",
                                           u"72mm x 3297mm"}));
}

TEST_F(PrinterEventTest, InitialisingAgainKeepsTheUsersListButSmallStocks) {
    auto stocks = storedStocks();
    stocks.push_back(stockOf(u"Mine", 50000, 30000));
    stocks.push_back(stockOf(u"Too narrow", 9000, 30000));  // below the 10 mm minimum
    storeStocks(stocks);
    // Initialising again keeps the stored list and the user's added stock but drops the stock of
    // width 9000, which is 9 mm in thousandths of a millimetre.
    EXPECT_TRUE(initialise());
    EXPECT_EQ(namesOf(storedStocks()),
              (std::vector<std::u16string>{u"USER", u"72 mm x 210 mm", u"72mm x 297mm",
                                           u"72mm x 3297mm", u"Mine"}));
}

TEST_F(PrinterEventTest, OtherEventsAndUnknownPrintersChangeNothing) {
    ASSERT_EQ(printer()->deleteData(kStockListValue), platform::kErrorSuccess);
    std::u16string name(kPrinterName);
    // With the list removed, a delete event does not bring it back, and initialising an unknown
    // printer still reports success.
    EXPECT_TRUE(DrvPrinterEvent(name.data(), PRINTER_EVENT_DELETE, 0, 0));
    EXPECT_FALSE(ReadStockList(*printer()));
    std::u16string unknown(u"Nobody");
    EXPECT_TRUE(DrvPrinterEvent(unknown.data(), PRINTER_EVENT_INITIALIZE, 0, 0));

    // Upgrading by name fails for an unknown printer; for the fixture printer it succeeds and
    // restores the four stocks after the list was removed.
    DRIVER_UPGRADE_INFO_2 info{};
    info.pPrinterName = unknown.data();
    EXPECT_FALSE(DrvUpgradePrinter(2, reinterpret_cast<LPBYTE>(&info)));
    info.pPrinterName = name.data();
    EXPECT_TRUE(DrvUpgradePrinter(2, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(storedStocks().size(), 4u);
}

TEST_F(PrinterEventTest, SavingReplacesByNameOrAppends) {
    auto c = context();
    ASSERT_TRUE(c);
    StockSheet sheet = stockSheetOf(*c);
    // A stock with an existing name replaces that entry in place: index 2 takes the new length of
    // 150000 and the count stays at 4.
    PaperStock changed = stockOf(u"72mm x 297mm", 72000, 150000);
    EXPECT_TRUE(SaveStock(sheet, changed));
    auto stocks = storedStocks();
    ASSERT_EQ(stocks.size(), 4u);
    EXPECT_EQ(stocks[2].length, 150000);

    // A new name is appended after the last stock.
    EXPECT_TRUE(SaveStock(sheet, stockOf(u"New", 40000, 30000)));
    EXPECT_EQ(namesOf(storedStocks()).back(), u"New");
    EXPECT_EQ(storedStocks().size(), 5u);

    // Deleting removes by name and keeps the rest in order; deleting a name that is absent still
    // succeeds and changes nothing.
    EXPECT_TRUE(DeleteStock(sheet, u"72 mm x 210 mm"));
    EXPECT_EQ(namesOf(storedStocks()),
              (std::vector<std::u16string>{u"USER", u"72mm x 297mm", u"72mm x 3297mm", u"New"}));
    EXPECT_TRUE(DeleteStock(sheet, u"Not there"));
    EXPECT_EQ(storedStocks().size(), 4u);

    // Once the stored list is gone, saving and deleting both fail instead of starting a new list.
    ASSERT_EQ(printer()->deleteData(kStockListValue), platform::kErrorSuccess);
    EXPECT_FALSE(SaveStock(sheet, changed));
    EXPECT_FALSE(DeleteStock(sheet, u"USER"));
}

TEST_F(PrinterEventTest, SelectingAStockSetsTheSettingsAndTheInstalledPaper) {
    auto c = context();
    ASSERT_TRUE(c);
    StockSheet sheet = stockSheetOf(*c);
    // SelectStock works from the context's current paper name: a stored paper sets number 258, its
    // size in tenths of a millimetre (720 by 2970), the form-name flag and the printer's installed
    // paper.
    copyText(c->currentPaper.name, u"72mm x 297mm");
    SelectStock(sheet);
    EXPECT_EQ(c->settings.dm.dmPaperSize, 258);
    EXPECT_EQ(c->settings.dm.dmPaperWidth, 720);
    EXPECT_EQ(c->settings.dm.dmPaperLength, 2970);
    EXPECT_TRUE(c->settings.dm.dmFields & DM_FORMNAME);
    InstalledPaper installed{};
    ASSERT_TRUE(ReadInstalledPaper(*printer(), installed));
    EXPECT_EQ(textView(installed.name), u"72mm x 297mm");

    // The "USER" stock selects the custom number 256 and clears the form-name flag, leaving the
    // paper-size flag to carry the choice.
    copyText(c->currentPaper.name, u"USER");
    SelectStock(sheet);
    EXPECT_EQ(c->settings.dm.dmPaperSize, 256);
    EXPECT_FALSE(c->settings.dm.dmFields & DM_FORMNAME);
    EXPECT_TRUE(c->settings.dm.dmFields & DM_PAPERSIZE);
}

// Settings records keep at most 31 characters of the printer's name; the stock operations reach
// a printer with a longer name by the whole name the context keeps.
TEST_F(PrinterEventTest, PrintersWithLongNamesCanBeWritten) {
    // This name is longer than the 31 characters a settings record keeps.
    const std::u16string longName = u"Receipt printer at the front desk, left";
    createPrinter(longName);
    auto c = LoadSheetContext(open(longName), {}, nullptr, kLoadShortUse);
    ASSERT_TRUE(c);
    StockSheet sheet = stockSheetOf(*c);
    // The new printer holds the model's four stocks, so one save brings the count to five.
    EXPECT_TRUE(SaveStock(sheet, stockOf(u"New", 40000, 30000)));
    EXPECT_EQ(ReadStockList(*open(longName))->size(), 5u);
}

}  // namespace
}  // namespace vem::test
