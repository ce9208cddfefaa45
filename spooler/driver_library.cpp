// Driver environments, their folders, and the registered-name-to-library rule of the host.
#include "spooler/driver_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "spooler/private_path.h"

namespace vem::platform::host {

namespace {

// hostEnvironment picks entries by position, so this order has to stay as it is. IA64 can be
// reached only by its name, through findEnvironment.
constexpr std::array<DriverEnvironment, 4> kEnvironments{{
    {u"Windows NT x86", "W32X86"},
    {u"Windows x64", "x64"},
    {u"Windows ARM64", "ARM64"},
    {u"Windows IA64", "IA64"},
}};

// Only the ASCII letters A to Z are folded; every other character is compared as it is.
char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

}  // namespace

const DriverEnvironment& hostEnvironment() {
#if defined(__aarch64__)
    return kEnvironments[2];
#elif defined(__x86_64__)
    return kEnvironments[1];
#else
    return kEnvironments[0];
#endif
}

std::optional<DriverEnvironment> findEnvironment(std::u16string_view name) {
    if (name.empty()) return hostEnvironment();
    for (const DriverEnvironment& e : kEnvironments) {
        // Returns a copy whose views point into string literals, so they stay valid after the
        // call.
        if (equalsIgnoringCase(e.name, name)) return e;
    }
    return std::nullopt;
}

std::filesystem::path driverDirectory(const std::filesystem::path& root,
                                      const DriverEnvironment& environment) {
    return root / "drivers" / std::string(environment.folder);
}

std::filesystem::path loadableLibrary(const std::filesystem::path& registered) {
    std::string extension = registered.extension().string();
    // The extension is lowered so that ".DLL" and ".Dll" match as well: "/d/VEMREND6.DLL" becomes
    // "/d/libVEMREND6.so", and the stem keeps its case.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (extension != ".dll") return registered;
    return registered.parent_path() / ("lib" + registered.stem().string() + ".so");
}

bool isBareFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

std::unique_ptr<DriverModule> DriverModule::load(const std::filesystem::path& registered,
                                                 std::string_view what, Status& status) {
    const std::filesystem::path library = loadableLibrary(registered);
    // The filename() of a path that ends in ".." is "..", and that of a path ending in a separator
    // is empty; isBareFileName refuses both.
    if (!isBareFileName(library.filename().string())) {
        status = Status::failure(
            kErrorInvalidParameter, "DriverModule::load", "driver",
            std::string(what) + " " + library.string() + " is not a file in the driver directory");
        return nullptr;
    }
    std::error_code ec;
    // With an error code, exists does not throw; a failing check sets `ec`, returns false and is
    // reported as a missing file.
    if (!std::filesystem::exists(library, ec)) {
        status = Status::failure(kErrorFileNotFound, "DriverModule::load", "driver",
                                 "its " + std::string(what) + " " + library.string() +
                                     " is missing from the driver directory");
        return nullptr;
    }
    // The library is loaded only when both its folder and the file itself pass, and the status of
    // the first failure is returned.
    status = checkPrivateFolder(library.parent_path());
    if (status.ok()) status = checkPrivateFile(library);
    if (!status.ok()) return nullptr;
    // RTLD_NOW resolves every undefined symbol at once, so a library with an unresolved symbol
    // fails here instead of at its first call. RTLD_LOCAL keeps its symbols from resolving those
    // of libraries loaded later.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, and the message then ends with an empty reason.
        const char* why = ::dlerror();
        status = Status::failure(kErrorInvalidData, "DriverModule::load", "driver",
                                 "cannot load the " + std::string(what) + " " + library.string() +
                                     ": " + (why ? why : ""));
        return nullptr;
    }
    return std::unique_ptr<DriverModule>(new DriverModule(handle, library));
}

DriverModule::~DriverModule() {
    if (!keepLoaded_) ::dlclose(handle_);
}

void* DriverModule::symbol(const char* name) const {
    return ::dlsym(handle_, name);
}

}  // namespace vem::platform::host
