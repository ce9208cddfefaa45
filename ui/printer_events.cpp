// Printer creation and driver upgrade: the model's (or the kept) stock list, filtered by the
// model's minimum label size, becomes "FORMS".
#include "ui/printer_events.h"

#include "platform/errors.h"
#include "platform/printer.h"
#include "ui/sheet_context.h"

namespace vem {

namespace {

// Nothing when the printer or its context cannot be reached, else whether the list was stored.
std::optional<bool> storeInitialStocks(std::u16string_view printerName) {
    auto printer = platform::openPrinter(printerName, platform::PrinterAccess::Administer);
    if (!printer) return std::nullopt;
    platform::Printer& target = *printer;
    auto context = LoadSheetContext(platform::forwardTo(target), {}, nullptr, kLoadShortUse);
    if (!context) return std::nullopt;
    StockSheet sheet = stockSheetOf(*context);
    const bool stored = WriteInitialStockList(sheet, target);
    ReleaseSheetContext(std::move(context));
    return stored;
}

}  // namespace

bool PrinterEvent(std::u16string_view printerName, int32_t event) {
    if (event != kPrinterEventInitialize) return true;
    return storeInitialStocks(printerName).value_or(true);
}

bool UpgradePrinter(uint32_t level, const char16_t* printerName, bool hasInfo) {
    if ((level != 1 && level != 2) || !hasInfo) {
        platform::setLastError(platform::kErrorInvalidData);
        return false;
    }
    if (!printerName) return false;
    return storeInitialStocks(printerName).value_or(false);
}

}  // namespace vem
