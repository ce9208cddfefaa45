// What the driver tells the graphics engine about the device: GDIINFO and DEVINFO with its
// default palette.
#pragma once

#include <cstdint>

#include "platform/ddi.h"
#include "render/page_geometry.h"
#include "settings/device_data.h"
#include "settings/devmode.h"

namespace vem {

// GDIINFO for a device context; every field not set here is 0. Its ulHorzRes and ulVertRes are
// the surface width and height.
GDIINFO makeGdiInfo(const DeviceDataFields& device, const DEVMODEW& dm, const PageGeometry& page,
                    uint32_t renderDpi);

// DEVINFO with a newly created default palette (the caller owns it); nothing when the palette
// cannot be created, including a pen plotter with more than 32 pens.
bool makeDevInfo(const DeviceData& device, DEVINFO& info);

}  // namespace vem
