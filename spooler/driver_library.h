// Where the host print system keeps driver files, and which library it loads for a registered
// driver file.
//
// Drivers are registered as on Windows, for an environment and under their Windows names
// ("vemrend6.dll"); the host loads the shared library built from the same code
// ("libvemrend6.so") from the same folder.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "spooler/store.h"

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

// Whether a driver file name is a plain name inside the driver directory: not empty, no '/' or
// '\\', not "." or "..". The store keeps only such names, and they are checked again when read.
bool isBareFileName(std::string_view name);

// A library of an installed driver (the rendering or the interface library), loaded from the
// driver directory. Since its code runs with our rights, it is loaded only when the library and
// its folder belong to the user (or root) and nobody else can change them.
class DriverModule {
  public:
    // Loads loadableLibrary(registered); `what` names it in messages ("rendering library").
    // Nothing, with the reason in `status`, when it is missing, unsafe or cannot be loaded.
    static std::unique_ptr<DriverModule> load(const std::filesystem::path& registered,
                                              std::string_view what, Status& status);
    ~DriverModule();
    DriverModule(const DriverModule&) = delete;
    DriverModule& operator=(const DriverModule&) = delete;

    // The exported symbol of that name; nullptr when there is none.
    void* symbol(const char* name) const;
    const std::filesystem::path& path() const { return path_; }

    // The library stays loaded after this object is gone, until the process ends: for a process
    // that ends with its one job, unloading is work the end of the process does anyway.
    void keepLoaded() { keepLoaded_ = true; }

  private:
    DriverModule(void* handle, std::filesystem::path path)
        : handle_(handle), path_(std::move(path)) {}

    void* handle_;
    std::filesystem::path path_;
    bool keepLoaded_ = false;
};

}  // namespace vem::platform::host
