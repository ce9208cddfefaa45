// The interface library of an installed driver, as the host print system calls it: printer
// events when a printer is added, the upgrade when its driver is installed again, and the
// capability queries of vemspool.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "spooler/driver_library.h"
#include "spooler/store.h"
#include "ui/interface_types.h"

namespace vem::platform::host {

class InterfaceLibrary {
  public:
    // Loads the driver's registered configuration file with the checks of DriverModule. Nothing
    // when the driver has none or it is not there (`status` stays ok), or, with the reason in
    // `status`, when it is unsafe, cannot be loaded or lacks an export.
    static std::unique_ptr<InterfaceLibrary> load(const DriverInfo& driver, Status& status);

    decltype(&::DrvDeviceCapabilities) deviceCapabilities = nullptr;
    decltype(&::DrvSplDeviceCaps) splDeviceCaps = nullptr;
    decltype(&::DrvConvertDevMode) convertDevMode = nullptr;
    decltype(&::DevQueryPrintEx) devQueryPrintEx = nullptr;
    decltype(&::DrvPrinterEvent) printerEvent = nullptr;
    decltype(&::DrvUpgradePrinter) upgradePrinter = nullptr;
    decltype(&::DrvDocumentPropertySheets) documentPropertySheets = nullptr;
    decltype(&::DrvDevicePropertySheets) devicePropertySheets = nullptr;

  private:
    InterfaceLibrary() = default;
    std::unique_ptr<DriverModule> module_;
};

// The driver trusts a settings record's own dmSize and dmDriverExtra, as on Windows, so a record
// handed to it must hold all the bytes it declares. The declared size of `record`; nothing when
// it is too short to declare one.
std::optional<std::size_t> declaredRecordSize(std::span<const uint8_t> record);

// `record` padded with zeros to its declared size (a stored record may have lost its tail);
// empty when it declares none.
std::vector<uint8_t> wholeRecord(std::vector<uint8_t> record);

// The interface library of the printer's driver; nothing, with `status` ok, when the driver has
// no loadable one.
std::unique_ptr<InterfaceLibrary> printerInterface(Store& store, std::u16string_view printerName,
                                                   Status& status);

// DrvPrinterEvent(PRINTER_EVENT_INITIALIZE) for a printer just added, which gives it its
// first paper stock list ("FORMS").
Status initializePrinter(Store& store, std::u16string_view printerName);

// DrvUpgradePrinter (level 1) for every printer of the driver, after it was installed again.
Status upgradePrinters(Store& store, std::u16string_view driverName);

// Adds the printer and lets its driver set it up, as AddPrinter does. A printer whose setup
// fails stays added; the failure is returned.
Status addPrinterAndInitialize(Store& store, const PrinterInfo& printer);

// Registers the driver; when a driver of that name was registered before, its printers are
// upgraded, as AddPrinterDriver does.
Status registerDriverAndUpgrade(Store& store, const DriverInfo& driver);

}  // namespace vem::platform::host
