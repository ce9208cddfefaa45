// Building and releasing device contexts: DrvEnablePDEV, DrvResetPDEV, DrvDisablePDEV,
// DrvEnableSurface and DrvDisableSurface without their entry-point wrapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "render/device_context.h"

namespace vem {

struct EnableRequest {
    std::span<const uint8_t> applicationRecord;  // the application's settings record, if any
    std::u16string_view deviceName;
    std::unique_ptr<platform::Printer> printer;  // the printer the engine named
    GDIINFO* gdiInfo = nullptr;                  // copied out up to gdiInfoSize bytes
    std::size_t gdiInfoSize = 0;
    DEVINFO* devInfo = nullptr;
    std::size_t devInfoSize = 0;
    HSURF* patterns = nullptr;
    std::size_t patternCount = 0;
    void* module = nullptr;  // this library, whose resources hold the model database
};

// A new device context, or nullptr when the printer's driver information or device data file
// cannot be read, memory is short, or the default palette cannot be made.
DeviceContext* enableDeviceContext(EnableRequest request);

// Both contexts belong to the same driver version and device name.
bool canResetDeviceContext(const DeviceContext& oldContext, const DeviceContext& newContext);

void disableDeviceContext(DeviceContext* dc);

// The 24-bit page surface and, on first use, the output buffer.
HSURF enableSurface(DeviceContext& dc);
void disableSurface(DeviceContext& dc);

}  // namespace vem
