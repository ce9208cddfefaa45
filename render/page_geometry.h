// The page as the device context presents it to the engine: physical size and offset and the
// printable size, in micrometres, from the paper's image area and the device margins.
#pragma once

#include <cstdint>

#include "settings/device_data.h"
#include "settings/document_settings.h"

namespace vem {

struct PageGeometry {
    int32_t physicalWidth = 0;
    int32_t physicalLength = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t printableWidth = 0;   // never negative
    int32_t printableLength = 0;  // never negative
};

// Landscape is dmOrientation 2 or 4; anything else is portrait.
PageGeometry computePageGeometry(const PaperGeometry& paper, const DeviceDataFields& device,
                                 int16_t orientation);

// Micrometres to dots at `dpi`: ((um / 100) * dpi + 127) / 254, in integer arithmetic. Negative
// lengths count as 0.
int32_t micrometresToDots(int32_t micrometres, uint32_t dpi);

}  // namespace vem
