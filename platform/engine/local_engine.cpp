// The local graphics engine: page surfaces in process memory, palettes as plain objects, and a
// cancel flag the engine side sets.
#include <cstring>
#include <new>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/local_surface.h"

namespace vem::platform {

namespace {

// The object an HPALETTE of the local engine points to; createPalette makes it and deletePalette
// frees it.
struct LocalPalette {
    ULONG mode;
    std::vector<ULONG> colors;
};

}  // namespace

HSURF createPageSurface(LONG width, LONG height, LONG rowBytes) {
    // Each row must hold three bytes per pixel: width 100 needs rowBytes of at least 300. The 3LL
    // keeps width * 3 from overflowing LONG.
    if (width <= 0 || height <= 0 || rowBytes < width * 3LL) return nullptr;
    const uint64_t bytes = uint64_t(rowBytes) * uint64_t(height);
    // Requests above kMaxLocalSurfaceBytes fail like a failed allocation, and the cap keeps the
    // size within the ULONG cjBits.
    if (bytes > kMaxLocalSurfaceBytes) return nullptr;
    auto* s = new (std::nothrow) LocalSurface();
    if (!s) return nullptr;
    // The pixels are not zeroed, as with the system engine's BMF_NOZEROINIT.
    s->bits.reset(new (std::nothrow) uint8_t[bytes]);
    if (!s->bits) {
        delete s;
        return nullptr;
    }
    SURFOBJ& so = s->object;
    // The handle is the LocalSurface's own address, so localSurface() turns it back.
    so.hsurf = reinterpret_cast<HSURF>(s);
    so.sizlBitmap = {width, height};
    so.cjBits = static_cast<ULONG>(bytes);
    so.pvBits = s->bits.get();
    // The bitmap is top-down with a positive lDelta, so row 0 starts at the beginning of the
    // buffer.
    so.pvScan0 = s->bits.get();
    so.lDelta = rowBytes;
    so.iBitmapFormat = BMF_24BPP;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = BMF_TOPDOWN;
    return so.hsurf;
}

bool associateSurface(HSURF surface, HDEV device) {
    if (!surface) return false;
    localSurface(surface)->device = device;
    localSurface(surface)->object.hdev = device;
    return true;
}

void deleteSurface(HSURF surface) {
    delete localSurface(surface);
}

HPALETTE createPalette(ULONG mode, ULONG count, const ULONG* colors) {
    auto* p = new (std::nothrow) LocalPalette{mode, {}};
    if (!p) return nullptr;
    // Colours are copied only when both a count and an array are given; a PAL_RGB palette keeps an
    // empty list.
    if (count && colors) p->colors.assign(colors, colors + count);
    return reinterpret_cast<HPALETTE>(p);
}

void deletePalette(HPALETTE palette) {
    delete reinterpret_cast<LocalPalette*>(palette);
}

bool checkAbort(SURFOBJ* surface) {
    // A null surface, or one without a handle, counts as not cancelled.
    if (!surface || !surface->hsurf) return false;
    // The flag is atomic, so the engine side may set it from another thread while the driver
    // draws.
    return localSurface(surface->hsurf)->abortRequested.load();
}

}  // namespace vem::platform
