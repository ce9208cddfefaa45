// Installation services of the print system: the driver store and the list of printers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace vem::platform {

// GetPrinterDriverDirectoryW for an environment ("Windows x64", "Windows NT x86"); an empty
// environment means the running system's own.
std::optional<std::u16string> printerDriverDirectory(std::u16string_view environment);

// AddPrinterDriverW level 3. The files named in `driver` (bare names or full paths) must already
// be in the driver directory of its environment. Returns a Windows error code.
uint32_t addPrinterDriver(const DriverInfo& driver);

// EnumPrintersW level 2 on the local machine.
std::vector<PrinterInfo> enumPrinters();

// AddPrinterW level 2 (name, port, driver, print processor, data type, attributes, default
// settings). Returns a Windows error code.
uint32_t addPrinter(const PrinterInfo& printer);

// SetDefaultPrinterW.
bool setDefaultPrinter(std::u16string_view name);

}  // namespace vem::platform
