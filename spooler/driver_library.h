// Where the host print system keeps driver files, and which library it loads for a registered
// driver file.
//
// Drivers are registered as on Windows, for an environment and under their Windows names
// ("vemrend6.dll"); the host loads the shared library built from the same code
// ("libvemrend6.so") from the same folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vem::platform::host {

// A driver environment and the folder under <root>/drivers that holds its files.
struct DriverEnvironment {
    std::u16string_view name;  // "Windows x64"
    std::string_view folder;   // "x64"
};

// The environment of drivers this host runs: "Windows x64" on 64-bit x86, "Windows NT x86" on
// 32-bit x86, "Windows ARM64" on 64-bit ARM.
const DriverEnvironment& hostEnvironment();

// The known environment of that name (compared without regard to case); an empty name is the
// host's own. Nothing for a name the print system does not know.
std::optional<DriverEnvironment> findEnvironment(std::u16string_view name);

// <root>/drivers/<folder>.
std::filesystem::path driverDirectory(const std::filesystem::path& root,
                                      const DriverEnvironment& environment);

// The library to load for a registered driver file: "<dir>/name.dll" (any case of the
// extension) becomes "<dir>/libname.so"; any other file is loaded as it is.
std::filesystem::path loadableLibrary(const std::filesystem::path& registered);

}  // namespace vem::platform::host
