// Choosing, saving and removing paper stocks, and the first stock list of a printer.
#include "settings/paper_stock_edit.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/errors.h"
#include "platform/printer.h"
#include "settings/lengths.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

namespace {

// The four paper fields. SelectStock clears them together, then sets the ones that apply.
constexpr uint32_t kPaperBits = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;

// An explicit printer name wins because dmDeviceName holds at most 31 characters. With neither
// name nothing is opened, and the printer is released when the returned pointer is dropped.
std::unique_ptr<platform::Printer> reopenForWriting(const StockSheet& sheet) {
    const std::u16string_view name =
        sheet.printerName.empty() ? textView(sheet.settings.dm.dmDeviceName) : sheet.printerName;
    if (name.empty()) return nullptr;
    return platform::openPrinter(name, platform::PrinterAccess::Administer);
}

// Stores size × 112 bytes as REG_BINARY. An empty list writes zero bytes, which ReadStockList
// later reports as no list.
bool writeStockList(platform::Printer& printer, const std::vector<PaperStock>& list) {
    const auto bytes = static_cast<uint32_t>(list.size() * kPaperStockSize);
    return printer.setData(kStockListValue, platform::kRegBinary, list.data(), bytes) ==
           platform::kErrorSuccess;
}

std::optional<std::vector<PaperStock>> readStocks(const StockSheet& sheet) {
    if (!sheet.printer) return std::nullopt;
    return ReadStockList(*sheet.printer);
}

std::vector<PaperStock>::iterator findByName(std::vector<PaperStock>& list,
                                             std::u16string_view name) {
    return std::find_if(list.begin(), list.end(),
                        [&](const PaperStock& s) { return textEquals(s.name, name); });
}

// Writes the list through the reopened printer; success only when both steps work.
bool storeStocks(const StockSheet& sheet, const std::vector<PaperStock>& list) {
    const auto printer = reopenForWriting(sheet);
    return printer && writeStockList(*printer, list);
}

}  // namespace

void SelectStock(StockSheet& sheet) {
    DEVMODEW& dm = sheet.settings.dm;
    InstalledPaper& paper = sheet.currentPaper;
    if (sheet.printer) {
        // Without a printer, or without a stored stock of that name, the current paper and
        // dmPaperSize keep their values.
        if (const auto stock = FindStockByName(*sheet.printer, textView(paper.name))) {
            dm.dmPaperSize = saturateTo<int16_t>(stock->stockNumber);
            paper = installedPaperFromStock(*stock);
        }
    }
    // The image width and length divided by 100 give 0.1 mm: imageLeft 2000 and imageRight 52000
    // give 500. The 64-bit subtraction cannot overflow before saturation.
    dm.dmPaperWidth = saturateTo<int16_t>((int64_t{paper.imageRight} - paper.imageLeft) / 100);
    dm.dmPaperLength = saturateTo<int16_t>((int64_t{paper.imageBottom} - paper.imageTop) / 100);
    copyText(dm.dmFormName, textView(paper.name));

    // The paper counts as custom when its number is kCustomPaperNumber, or when it is 0 with both
    // sizes positive. Only a non-custom paper gets DM_FORMNAME.
    const bool customSize = dm.dmPaperSize == kCustomPaperNumber ||
                            (dm.dmPaperSize == 0 && dm.dmPaperWidth > 0 && dm.dmPaperLength > 0);
    dm.dmFields = (dm.dmFields & ~kPaperBits) | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    if (!customSize) dm.dmFields |= DM_FORMNAME;

    // Written only after the record is updated, so the record changes stand even when the printer
    // cannot be reopened.
    if (const auto printer = reopenForWriting(sheet)) WriteInstalledPaper(*printer, paper);
}

bool SaveStock(StockSheet& sheet, const PaperStock& entry) {
    auto list = readStocks(sheet);
    if (!list) return false;
    const auto found = findByName(*list, textView(entry.name));
    // Replacing in place keeps the entry's position, and so its stock number of 256 + position.
    if (found != list->end()) {
        *found = entry;
    } else {
        // A longer list could no longer be read back by either library.
        if (list->size() >= kMaxStockEntries) return false;
        // A new entry takes the next position, numbered 256 + the old size.
        list->push_back(entry);
    }
    return storeStocks(sheet, *list);
}

bool DeleteStock(StockSheet& sheet, std::u16string_view name) {
    auto list = readStocks(sheet);
    if (!list) return false;
    // Erasing moves each later entry down one place, lowering its stock number by one.
    if (const auto found = findByName(*list, name); found != list->end()) list->erase(found);
    if (storeStocks(sheet, *list)) return true;
    sheet.sheetFlags &= static_cast<uint8_t>(~kSheetMayChange);
    return false;
}

bool WriteInitialStockList(StockSheet& sheet, platform::Printer& printer) {
    std::vector<PaperStock>& list = sheet.deviceData.stockList;
    const int32_t minWidth = sheet.deviceData.minLabelWidth;
    const int32_t minLength = sheet.deviceData.minLabelLength;
    // Filters the device data's own list in place, so the sheet keeps the shortened list after the
    // call. Widths and lengths are compared as they stand against the model minimums.
    std::erase_if(list,
                  [&](const PaperStock& s) { return s.width < minWidth || s.length < minLength; });
    // With nothing to store this is success, and kSheetMayChange is left untouched.
    if (list.empty()) return true;
    if (!writeStockList(printer, list)) {
        sheet.sheetFlags &= static_cast<uint8_t>(~kSheetMayChange);
        return false;
    }
    sheet.sheetFlags |= kSheetMayChange;
    return true;
}

}  // namespace vem
