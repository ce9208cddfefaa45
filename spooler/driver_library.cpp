// Driver environments, their folders, and the registered-name-to-library rule of the host.
#include "spooler/driver_library.h"

#include <algorithm>
#include <array>

namespace vem::platform::host {

namespace {

constexpr std::array<DriverEnvironment, 4> kEnvironments{{
    {u"Windows NT x86", "W32X86"},
    {u"Windows x64", "x64"},
    {u"Windows ARM64", "ARM64"},
    {u"Windows IA64", "IA64"},
}};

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
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (extension != ".dll") return registered;
    return registered.parent_path() / ("lib" + registered.stem().string() + ".so");
}

}  // namespace vem::platform::host
