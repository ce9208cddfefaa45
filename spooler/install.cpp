// Installation services of the host print system: the driver store and the printer list.
#include "platform/install.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "spooler/driver_library.h"
#include "spooler/driver_table.h"
#include "spooler/interface_library.h"
#include "spooler/printer_table.h"

namespace vem::platform {

namespace {

// Runs one operation on the store under the host root; a failure is traced and its code
// returned. Only the calls that install may set up a new print system.
template <typename Operation>
uint32_t withStore(Operation operation, host::StoreOpening opening = host::StoreOpening::Existing) {
    host::Status status;
    auto store = host::Store::open(hostRoot(), status, opening);
    if (store) status = operation(*store);
    if (!status.ok()) traceAnsi(status.message() + "\n");
    return status.code();
}

}  // namespace

std::optional<std::u16string> printerDriverDirectory(std::u16string_view environment) {
    const auto known = host::findEnvironment(environment);
    if (!known) {
        setLastError(host::kErrorInvalidEnvironment);
        return std::nullopt;
    }
    // Opening the store first makes sure the root is there and is the user's alone.
    std::filesystem::path directory;
    const uint32_t code = withStore(
        [&](host::Store& store) -> host::Status {
            directory = host::driverDirectory(store.root(), *known);
            if (createDirectoriesNative(directory)) return {};
            return host::Status::failure(kErrorAccessDenied, "printerDriverDirectory", "driver",
                                         "cannot create the folder " + directory.string());
        },
        host::StoreOpening::CreateIfMissing);
    if (code != kErrorSuccess) {
        setLastError(code);
        return std::nullopt;
    }
    return fromAnsi(directory.string());
}

uint32_t addPrinterDriver(const DriverInfo& driver) {
    return withStore(
        [&](host::Store& store) { return host::registerDriverAndUpgrade(store, driver); },
        host::StoreOpening::CreateIfMissing);
}

std::vector<PrinterInfo> enumPrinters() {
    std::vector<host::PrinterRecord> records;
    withStore([&](host::Store& store) { return host::listPrinters(store, records); });
    std::vector<PrinterInfo> out;
    for (host::PrinterRecord& r : records) out.push_back(std::move(r.info));
    return out;
}

uint32_t addPrinter(const PrinterInfo& printer) {
    return withStore(
        [&](host::Store& store) { return host::addPrinterAndInitialize(store, printer); },
        host::StoreOpening::CreateIfMissing);
}

bool setDefaultPrinter(std::u16string_view name) {
    const uint32_t code =
        withStore([&](host::Store& store) { return host::makeDefaultPrinter(store, name); });
    if (code != kErrorSuccess) setLastError(code);
    return code == kErrorSuccess;
}

}  // namespace vem::platform
