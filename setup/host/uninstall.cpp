// Uninstall on the host print system: printers first, then the registration, then the files.
#include "setup/host/uninstall.h"

#include <system_error>

#include "platform/text.h"
#include "spooler/driver_library.h"
#include "spooler/driver_table.h"
#include "spooler/printer_table.h"

namespace vem::setup {

namespace host = platform::host;
namespace fs = std::filesystem;

bool uninstallModel(const fs::path& root, std::string_view driverName, const DriverFileNames& files,
                    std::vector<std::string>& done, std::string& error) {
    Status status;
    auto store = host::Store::open(root, status);
    if (!store) {
        error = status.message();
        return false;
    }
    std::vector<host::PrinterRecord> printers;
    // All printers are listed before any is removed, so removals do not disturb the enumeration.
    if (status = host::listPrinters(*store, printers); !status.ok()) {
        error = status.message();
        return false;
    }
    const std::u16string driver = platform::fromUtf8(driverName);
    for (const host::PrinterRecord& p : printers) {
        // Only printers whose driver name matches exactly, compared as UTF-16, are removed. A
        // store error stops the loop, leaving earlier removals listed in `done`.
        if (p.info.driverName != driver) continue;
        if (status = host::removePrinter(*store, p.info.name); !status.ok()) {
            error = status.message();
            return false;
        }
        done.push_back("printer " + platform::toUtf8(p.info.name));
    }
    const std::string name(driverName);
    // The delete covers every row of that name, so both environments go. changes() then tells
    // whether anything was registered, so "driver" is reported only when a row was really removed.
    status = store->run("DELETE FROM drivers WHERE name = ?", {name});
    if (!status.ok()) {
        error = status.message();
        return false;
    }
    if (store->changes() > 0) done.push_back("driver " + name);

    // The three files are shared by every model in the table, so each model's driver name is
    // looked up in the store. A lookup error aborts with the files untouched.
    for (const ModelEntry& model : kModelTable) {
        std::optional<platform::DriverInfo> still;
        if (status = host::findDriver(*store, platform::fromUtf8(model.driverName), still);
            !status.ok()) {
            error = status.message();
            return false;
        }
        if (still) return true;  // another model still uses the files
    }
    // An environment the host does not know is skipped. A file that is missing or cannot be
    // removed is passed over and not listed in `done`.
    for (std::u16string_view environment : {u"Windows x64", u"Windows NT x86"}) {
        const auto known = host::findEnvironment(environment);
        if (!known) continue;
        const fs::path directory = host::driverDirectory(root, *known);
        for (const std::string* file :
             {&files.renderLibrary, &files.interfaceLibrary, &files.dataFile}) {
            std::error_code ec;
            // The error_code overload keeps remove from throwing.
            if (fs::remove(directory / *file, ec))
                done.push_back("file " + (directory / *file).string());
        }
    }
    return true;
}

}  // namespace vem::setup
