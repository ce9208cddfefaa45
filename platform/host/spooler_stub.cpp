// Placeholder for the host print system until its store exists: no printers, no drivers.
#include "platform/errors.h"
#include "platform/install.h"
#include "platform/printer.h"

namespace vem::platform {

std::unique_ptr<Printer> openPrinter(std::u16string_view, PrinterAccess) {
    setLastError(kErrorInvalidPrinterName);
    return nullptr;
}

std::optional<std::u16string> printerDriverDirectory(std::u16string_view) { return std::nullopt; }
uint32_t addPrinterDriver(const DriverInfo&) { return kErrorInvalidFunction; }
std::vector<PrinterInfo> enumPrinters() { return {}; }
uint32_t addPrinter(const PrinterInfo&) { return kErrorInvalidFunction; }
bool setDefaultPrinter(std::u16string_view) { return false; }

}  // namespace vem::platform
