// What the sheet host asks of the window system: starting the picture drawing the previews use,
// and telling a page window that the sheet is being applied.
#pragma once

#include <cstdint>

#include "ui/interface_types.h"

namespace vem {

// Starts the drawing library for a sheet's previews; the token stops it again (0: nothing to
// stop).
uintptr_t startPreviewGraphics();
void stopPreviewGraphics(uintptr_t token);

// Sends the page window a PSN_APPLY notification.
void notifyApply(HWND window);

}  // namespace vem
