// The printer's rendering library, loaded the way the graphics engine loads it: the exported
// DrvEnableDriver hands over the table of the other entry points by their index numbers.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ddi.h"
#include "platform/printer.h"
#include "spooler/driver_library.h"

namespace vem::print {

// The entry points the host engine calls, from the driver's table.
struct DriverEntry {
    DHPDEV(*enablePDEV)
    (DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
     HANDLE) = nullptr;
    void (*completePDEV)(DHPDEV, HDEV) = nullptr;
    void (*disablePDEV)(DHPDEV) = nullptr;
    HSURF (*enableSurface)(DHPDEV) = nullptr;
    void (*disableSurface)(DHPDEV) = nullptr;
    BOOL (*startDoc)(SURFOBJ*, LPWSTR, DWORD) = nullptr;
    BOOL (*startPage)(SURFOBJ*) = nullptr;
    BOOL (*sendPage)(SURFOBJ*) = nullptr;
    BOOL (*endDoc)(SURFOBJ*, FLONG) = nullptr;
};

class DriverLibrary {
  public:
    // Loads the library the driver registration names (from the driver directory) after checking
    // that the registered rendering library and data file are there; enables the driver. Nothing,
    // with `error` set, when a file is missing, the library cannot be loaded, or its table lacks
    // an entry point.
    static std::unique_ptr<DriverLibrary> load(const platform::DriverInfo& driver,
                                               std::string& error);
    // DrvDisableDriver (when the driver was enabled), then the library is unloaded.
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    const DriverEntry& entry() const { return entry_; }
    // The library is not unloaded with this object (see DriverModule::keepLoaded); the driver
    // is still disabled.
    void keepLoaded() { module_->keepLoaded(); }

  private:
    DriverLibrary() = default;

    std::unique_ptr<platform::host::DriverModule> module_;
    void (*disableDriver_)() = nullptr;
    DriverEntry entry_;
};

}  // namespace vem::print
