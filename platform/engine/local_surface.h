// The page surface of the local engine. The engine side (the host engine, test programs) and
// the driver side both see this layout: an HSURF of the local engine is the address of its
// LocalSurface, whose first member is the SURFOBJ the driver receives.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/ddi.h"

namespace vem::platform {

struct LocalSurface {
    SURFOBJ object;
    std::atomic<bool> abortRequested{false};
    HDEV device = nullptr;
    std::unique_ptr<uint8_t[]> bits;
};

inline LocalSurface* localSurface(HSURF surface) {
    return reinterpret_cast<LocalSurface*>(surface);
}

// The engine side turns a device surface into the object the driver's page calls receive.
inline SURFOBJ* lockLocalSurface(HSURF surface) {
    return surface ? &localSurface(surface)->object : nullptr;
}

// Largest surface the local engine hands out (bytes); a bigger request fails like any other
// allocation failure.
inline constexpr uint64_t kMaxLocalSurfaceBytes = uint64_t(2) << 30;

}  // namespace vem::platform
