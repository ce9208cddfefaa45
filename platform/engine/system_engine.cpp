// The Windows graphics engine's own services.
#include "platform/engine.h"

namespace vem::platform {

HSURF createPageSurface(LONG width, LONG height, LONG rowBytes) {
    // Not cleared: every page is cleared to white when it starts.
    SIZEL size{width, height};
    return reinterpret_cast<HSURF>(
        EngCreateBitmap(size, rowBytes, BMF_24BPP, BMF_TOPDOWN | BMF_NOZEROINIT, nullptr));
}

bool associateSurface(HSURF surface, HDEV device) {
    return EngAssociateSurface(surface, device, 0) != FALSE;
}

void deleteSurface(HSURF surface) {
    EngDeleteSurface(surface);
}

HPALETTE createPalette(ULONG mode, ULONG count, const ULONG* colors) {
    return EngCreatePalette(mode, count, const_cast<ULONG*>(colors), 0, 0, 0);
}

void deletePalette(HPALETTE palette) {
    EngDeletePalette(palette);
}

bool checkAbort(SURFOBJ* surface) {
    return EngCheckAbort(surface) != FALSE;
}

}  // namespace vem::platform
