// Calls into the interface library of a driver: loading it and the calls the print system makes.
#include "spooler/interface_library.h"

#include <cstring>
#include <vector>

#include "platform/text.h"
#include "spooler/driver_table.h"
#include "spooler/printer_table.h"

namespace vem::platform::host {

namespace fs = std::filesystem;

namespace {

// Looks up the export `name` in the loaded module and stores it in `slot`, cast to that field's
// own function type; true only when the module has the export, so a missing one leaves `slot`
// null.
template <typename Fn>
bool take(const DriverModule& module, const char* name, Fn& slot) {
    // Through void (*)(), the type compilers accept as any function's stand-in.
    slot = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(module.symbol(name)));
    return slot != nullptr;
}

}  // namespace

std::unique_ptr<InterfaceLibrary> InterfaceLibrary::load(const DriverInfo& driver, Status& status) {
    // Reset first, so each early return below that gives nothing with status ok means only that
    // the driver has no interface library.
    status = {};
    if (driver.configFile.empty()) return nullptr;
    const fs::path registered(toAnsi(driver.configFile));
    std::error_code ec;
    // Existence is checked on the path loadableLibrary derives from the registered one. The
    // error_code form turns a filesystem error into "not there", with no exception and status
    // still ok.
    if (!fs::exists(loadableLibrary(registered), ec)) return nullptr;
    std::unique_ptr<InterfaceLibrary> lib(new InterfaceLibrary());
    // A null module returns with whatever reason DriverModule::load left in `status`.
    lib->module_ = DriverModule::load(registered, "interface library", status);
    if (!lib->module_) return nullptr;
    const DriverModule& m = *lib->module_;
    // All eight exports are required. The chain stops at the first missing one, and the partly
    // filled library is released on the return below.
    if (!take(m, "DrvDeviceCapabilities", lib->deviceCapabilities) ||
        !take(m, "DrvSplDeviceCaps", lib->splDeviceCaps) ||
        !take(m, "DrvConvertDevMode", lib->convertDevMode) ||
        !take(m, "DevQueryPrintEx", lib->devQueryPrintEx) ||
        !take(m, "DrvPrinterEvent", lib->printerEvent) ||
        !take(m, "DrvUpgradePrinter", lib->upgradePrinter) ||
        !take(m, "DrvDocumentPropertySheets", lib->documentPropertySheets) ||
        !take(m, "DrvDevicePropertySheets", lib->devicePropertySheets)) {
        status =
            Status::failure(kErrorInvalidData, "InterfaceLibrary::load", "driver",
                            m.path().string() + " lacks an entry point of an interface library");
        return nullptr;
    }
    return lib;
}

// dmSize and dmDriverExtra both lie before dmFields, so a record that long holds both, and a
// dmSize below that offset is no valid public part. Example: dmSize 220 and dmDriverExtra 100
// declare 320 bytes.
std::optional<std::size_t> declaredRecordSize(std::span<const uint8_t> record) {
    if (record.size() < offsetof(DEVMODEW, dmFields)) return std::nullopt;
    uint16_t publicSize = 0;
    uint16_t privateSize = 0;
    std::memcpy(&publicSize, record.data() + offsetof(DEVMODEW, dmSize), sizeof publicSize);
    std::memcpy(&privateSize, record.data() + offsetof(DEVMODEW, dmDriverExtra),
                sizeof privateSize);
    if (publicSize < offsetof(DEVMODEW, dmFields)) return std::nullopt;
    return std::size_t{publicSize} + privateSize;
}

std::vector<uint8_t> wholeRecord(std::vector<uint8_t> record) {
    const auto size = declaredRecordSize(record);
    if (!size) return {};
    // The record only ever grows: one longer than it declares keeps its extra bytes. Example: 250
    // bytes declaring 320 get 70 zero bytes.
    if (record.size() < *size) record.resize(*size, 0);
    return record;
}

std::unique_ptr<InterfaceLibrary> printerInterface(Store& store, std::u16string_view printerName,
                                                   Status& status) {
    std::optional<PrinterRecord> printer;
    // A failed lookup returns its status; a printer that is simply not found is reported as an
    // invalid printer name.
    if (status = findPrinter(store, printerName, printer); !status.ok()) return nullptr;
    if (!printer) {
        status = Status::failure(kErrorInvalidPrinterName, "printerInterface", "printer",
                                 "no printer " + toAnsi(printerName));
        return nullptr;
    }
    std::optional<DriverInfo> driver;
    if (status = findDriver(store, printer->info.driverName, driver); !status.ok()) return nullptr;
    // A printer whose driver is not registered gives nothing, with the ok status findDriver
    // returned.
    if (!driver) return nullptr;
    return InterfaceLibrary::load(*driver, status);
}

Status initializePrinter(Store& store, std::u16string_view printerName) {
    Status status;
    const auto ui = printerInterface(store, printerName, status);
    // Returns `status` as printerInterface left it: ok when the driver has no interface library,
    // so there is nothing to set up, or the reason loading failed.
    if (!ui) return status;
    std::u16string name(printerName);
    if (!ui->printerEvent(reinterpret_cast<LPWSTR>(name.data()), PRINTER_EVENT_INITIALIZE, 0, 0)) {
        return Status::failure(lastError(), "initializePrinter", "printer",
                               "the driver could not set up " + toAnsi(printerName));
    }
    return {};
}

Status upgradePrinters(Store& store, std::u16string_view driverName) {
    std::vector<PrinterRecord> printers;
    if (Status s = listPrinters(store, printers); !s.ok()) return s;
    for (PrinterRecord& p : printers) {
        if (toAnsi(p.info.driverName) != toAnsi(driverName)) continue;
        Status status;
        const auto ui = printerInterface(store, p.info.name, status);
        // A library that fails to load stops the whole upgrade; a printer whose driver has none is
        // skipped.
        if (!ui) {
            if (!status.ok()) return status;
            continue;
        }
        std::u16string directory = fromAnsi(store.root().string());
        DRIVER_UPGRADE_INFO_1 info{reinterpret_cast<LPWSTR>(p.info.name.data()),
                                   reinterpret_cast<LPWSTR>(directory.data())};
        // The first refusal ends the loop, and printers upgraded before it stay upgraded.
        if (!ui->upgradePrinter(1, reinterpret_cast<LPBYTE>(&info))) {
            return Status::failure(lastError(), "upgradePrinters", "printer",
                                   "the driver could not upgrade " + toAnsi(p.info.name));
        }
    }
    return {};
}

Status addPrinterAndInitialize(Store& store, const PrinterInfo& printer) {
    if (Status s = insertPrinter(store, printer); !s.ok()) return s;
    return initializePrinter(store, printer.name);
}

Status registerDriverAndUpgrade(Store& store, const DriverInfo& driver) {
    std::optional<DriverInfo> earlier;
    // Looked up before registering, because afterwards the name would always be found and every
    // install would count as a reinstall.
    if (Status s = findDriver(store, driver.name, earlier); !s.ok()) return s;
    if (Status s = registerDriver(store, driver); !s.ok()) return s;
    return earlier ? upgradePrinters(store, driver.name) : Status();
}

}  // namespace vem::platform::host
