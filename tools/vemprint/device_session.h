// One device context of the driver with its page surface: enabled in the published order and
// disabled in the reverse order when the session ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ddi.h"
#include "platform/engine/local_surface.h"
#include "tools/vemprint/driver_library.h"
#include "tools/vemprint/page_source.h"

namespace vem::print {

class DeviceSession {
  public:
    // DrvEnablePDEV with the record, the device name and the printer's handle, DrvCompletePDEV,
    // DrvEnableSurface. Nothing, with `error` set, when the driver refuses a step or hands over a
    // surface the host engine cannot draw into.
    static std::unique_ptr<DeviceSession> open(const DriverEntry& entry,
                                               std::vector<uint8_t>& record,
                                               std::u16string deviceName, HANDLE printer,
                                               std::string& error);
    // DrvDisableSurface and DrvDisablePDEV.
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    const GDIINFO& gdiInfo() const { return gdiInfo_; }
    SURFOBJ* surface() const { return surface_; }
    SurfaceView view() const;
    // The cancel flag the driver reads through EngCheckAbort.
    std::atomic<bool>& abortFlag() const;

  private:
    DeviceSession(const DriverEntry& entry) : entry_(entry) {}
    bool checkSurface(std::string& error) const;

    const DriverEntry& entry_;
    GDIINFO gdiInfo_{};
    DEVINFO devInfo_{};
    DHPDEV pdev_ = nullptr;
    HSURF surfaceHandle_ = nullptr;
    SURFOBJ* surface_ = nullptr;
    std::u16string deviceName_;
};

}  // namespace vem::print
