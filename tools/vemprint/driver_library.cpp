// Loading the rendering library with dlopen and taking its entry points from DrvEnableDriver.
#include "tools/vemprint/driver_library.h"

#include <system_error>

#include "platform/files.h"
#include "platform/text.h"
#include "render/ddi_entry.h"
#include "spooler/driver_library.h"

namespace vem::print {

namespace {

namespace fs = std::filesystem;

// The engine version the host engine claims: the one whose table layout it speaks.
constexpr ULONG kEngineVersion = DDI_DRIVER_VERSION_NT4;

// Scans the driver's table in order for an entry with this index. An entry whose function pointer
// is null counts as absent, and the first non-null match is taken.
template <typename Fn>
bool take(const DRVENABLEDATA& data, ULONG index, Fn& slot) {
    for (ULONG i = 0; i < data.c; ++i) {
        if (data.pdrvfn[i].iFunc == index && data.pdrvfn[i].pfn) {
            // Through void (*)(), the type compilers accept as any function's stand-in.
            slot = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(data.pdrvfn[i].pfn));
            return true;
        }
    }
    return false;
}

// All nine entry points are required. && stops at the first one missing, and load then fails.
// DrvDisableDriver is not taken from the table but looked up as an export.
bool takeAll(const DRVENABLEDATA& data, DriverEntry& e) {
    return take(data, INDEX_DrvEnablePDEV, e.enablePDEV) &&
           take(data, INDEX_DrvCompletePDEV, e.completePDEV) &&
           take(data, INDEX_DrvDisablePDEV, e.disablePDEV) &&
           take(data, INDEX_DrvEnableSurface, e.enableSurface) &&
           take(data, INDEX_DrvDisableSurface, e.disableSurface) &&
           take(data, INDEX_DrvStartDoc, e.startDoc) &&
           take(data, INDEX_DrvStartPage, e.startPage) &&
           take(data, INDEX_DrvSendPage, e.sendPage) && take(data, INDEX_DrvEndDoc, e.endDoc);
}

// The file a registered driver file stands for, or why it is not usable.
std::optional<fs::path> presentFile(std::u16string_view registered, const char* what,
                                    const std::string& driver, std::string& error) {
    if (registered.empty()) {
        error = "driver " + driver + " has no " + what + " registered";
        return std::nullopt;
    }
    fs::path path = platform::nativePath(registered);
    std::error_code ec;
    // The error_code overload does not throw. A path that is a directory, or cannot be checked, is
    // also reported as missing.
    if (!fs::is_regular_file(path, ec)) {
        error = "driver " + driver + ": its " + what + " " + path.string() +
                " is missing from the driver directory";
        return std::nullopt;
    }
    return path;
}

}  // namespace

std::unique_ptr<DriverLibrary> DriverLibrary::load(const platform::DriverInfo& driver,
                                                   std::string& error) {
    const std::string name = platform::toAnsi(driver.name);
    // Both registered files are checked before the library is loaded, so the message names the
    // file that is missing. The data file is only checked for presence here.
    if (!presentFile(driver.dataFile, "device data file", name, error)) return nullptr;
    const auto registered = presentFile(driver.driverPath, "rendering library", name, error);
    if (!registered) return nullptr;
    std::unique_ptr<DriverLibrary> lib(new DriverLibrary());
    platform::host::Status status;
    lib->module_ = platform::host::DriverModule::load(*registered, "rendering library", status);
    if (!lib->module_) {
        error = "driver " + name + ": " + status.message();
        return nullptr;
    }
    const fs::path& library = lib->module_->path();
    // DrvEnableDriver gets the engine version and the size of DRVENABLEDATA. A missing export, a
    // false return, a null table or a missing entry point all give the same message.
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(lib->module_->symbol("DrvEnableDriver"));
    DRVENABLEDATA data{};
    if (!enable || !enable(kEngineVersion, sizeof data, &data) || !data.pdrvfn ||
        !takeAll(data, lib->entry_)) {
        error = library.string() +
                " is not a usable printer driver (DrvEnableDriver failed or "
                "its table lacks an entry point)";
        return nullptr;
    }
    // disableDriver_ is set only after the table was taken. So a library that failed above is
    // unloaded without DrvDisableDriver, and a library that does not export it is simply never
    // disabled.
    lib->disableDriver_ =
        reinterpret_cast<PFN_DrvDisableDriver>(lib->module_->symbol("DrvDisableDriver"));
    return lib;
}

DriverLibrary::~DriverLibrary() {
    if (module_ && disableDriver_) disableDriver_();
}

}  // namespace vem::print
