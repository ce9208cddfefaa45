// Graphics engine services the rendering library uses: its 24-bit page surface, palettes and the
// job-cancel check.
//
// Two implementations: the system engine (Windows: the Eng* functions of the graphics engine)
// and the local engine (an in-process engine of our own: the host engine on Linux, and the
// engine of the Windows test programs, since Wine has no Eng* functions).
#pragma once

#include "platform/ddi.h"

namespace vem::platform {

// EngCreateBitmap for a 24 bpp, top-down bitmap whose rows are rowBytes apart, not cleared.
// Null on failure.
HSURF createPageSurface(LONG width, LONG height, LONG rowBytes);
// EngAssociateSurface with no drawing hooked.
bool associateSurface(HSURF surface, HDEV device);
void deleteSurface(HSURF surface);

// EngCreatePalette: PAL_RGB with no entries, or PAL_INDEXED with `count` colours.
HPALETTE createPalette(ULONG mode, ULONG count, const ULONG* colors);
void deletePalette(HPALETTE palette);

// EngCheckAbort: true when the job of this surface has been cancelled.
bool checkAbort(SURFOBJ* surface);

}  // namespace vem::platform
