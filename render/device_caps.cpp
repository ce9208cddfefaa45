// GDIINFO and DEVINFO of the device context.
#include "render/device_caps.h"

#include <cstring>
#include <vector>

#include "platform/engine.h"

namespace vem {

namespace {

constexpr ULONG kGdiInfoVersion = 0x500;
// The most pens a plotter may list; one more makes makeDevInfo fail.
constexpr uint32_t kMaxPens = 32;

// Pen colours as red, green, blue; a pen value picks one of them.
constexpr uint32_t kPenColours[] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                    0xFF00FF, 0x00FFFF, 0xFF8000, 0xFFC000, 0x8000FF};

// Palette entries are stored with red and blue exchanged.
constexpr ULONG swapRedBlue(uint32_t rgb) {
    // Swaps the low and high bytes: 0x123456 becomes 0x563412.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The smallest integer whose square is at least 2 d^2: the length of the diagonal step.
ULONG diagonalAspect(uint32_t d) {
    // Computed in 64 bits so that 2 d squared cannot overflow; for d = 600 the target is 720000
    // and the loop stops at 849, since 848 squared is 719104.
    const uint64_t target = 2ull * d * d;
    uint64_t r = 0;
    while (r * r < target) ++r;
    return static_cast<ULONG>(r);
}

}  // namespace

GDIINFO makeGdiInfo(const DeviceDataFields& device, const DEVMODEW& dm, const PageGeometry& page,
                    uint32_t renderDpi) {
    // A scale of 0 or below cannot reach here through the settings merge; keep the division safe.
    const uint32_t scale = dm.dmScale > 0 ? uint32_t(dm.dmScale) : 100;
    const uint32_t d = renderDpi;
    GDIINFO g{};
    g.ulVersion = kGdiInfoVersion;
    // The raster flag of the device data picks a raster printer; without it the engine sees a
    // plotter.
    g.ulTechnology = (device.deviceFlags & kDeviceRaster) ? DT_RASPRINTER : DT_PLOTTER;
    // Micrometres over scale times 10: at scale 100 a printable width of 210000 gives 210, and at
    // scale 50 it gives 420.
    g.ulHorzSize = static_cast<ULONG>(uint32_t(page.printableWidth) / (scale * 10));
    g.ulVertSize = static_cast<ULONG>(uint32_t(page.printableLength) / (scale * 10));
    g.ulHorzRes = static_cast<ULONG>(micrometresToDots(page.printableWidth, d));
    g.ulVertRes = static_cast<ULONG>(micrometresToDots(page.printableLength, d));
    g.cBitsPixel = 24;
    g.cPlanes = 1;
    g.ulNumColors = device.maxPens;
    g.flRaster = 0;
    // The logical resolution follows the scale: 600 dots at scale 50 gives 300.
    g.ulLogPixelsX = static_cast<ULONG>(uint64_t(d) * scale / 100);
    g.ulLogPixelsY = g.ulLogPixelsX;
    g.ulAspectX = d;
    g.ulAspectY = d;
    g.ulAspectXY = diagonalAspect(d);
    g.xStyleStep = 1;
    g.yStyleStep = 1;
    // The style step is one twenty-fifth of the resolution, for example 24 at 600 dots.
    g.denStyleStep = static_cast<LONG>(d / 25);
    g.ptlPhysOffset.x = micrometresToDots(page.offsetX, d);
    g.ptlPhysOffset.y = micrometresToDots(page.offsetY, d);
    g.szlPhysSize.cx = micrometresToDots(page.physicalWidth, d);
    g.szlPhysSize.cy = micrometresToDots(page.physicalLength, d);
    static_assert(sizeof g.ciDevice == sizeof device.colorInfo);
    std::memcpy(&g.ciDevice, &device.colorInfo, sizeof g.ciDevice);
    g.ulDevicePelsDPI = static_cast<ULONG>(uint64_t(scale) * device.devicePelsDpi / 100);
    g.ulPrimaryOrder = PRIMARY_ORDER_CBA;
    g.ulHTPatternSize = device.halftonePatternSize;
    // Colour settings ask the engine for 4-bit halftone output; anything else asks for 1-bit.
    g.ulHTOutputFormat = dm.dmColor == DMCOLOR_COLOR ? HT_FORMAT_4BPP : HT_FORMAT_1BPP;
    g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    return g;
}

bool makeDevInfo(const DeviceData& device, DEVINFO& info) {
    info = DEVINFO{};
    const bool raster = device.deviceFlags & kDeviceRaster;
    info.flGraphicsCaps =
        GCAPS_ALTERNATEFILL | GCAPS_HORIZSTRIKE | GCAPS_VERTSTRIKE | GCAPS_VECTORFONT;
    if (raster) {
        info.flGraphicsCaps |= GCAPS_HALFTONE;
        if (device.deviceFlags & kDeviceColour) info.flGraphicsCaps |= GCAPS_OPAQUERECT;
        info.iDitherFormat = BMF_24BPP;
        // A raster device gets an RGB palette with no entries, and DEVINFO fails only when that
        // palette cannot be created.
        info.hpalDefault = platform::createPalette(PAL_RGB, 0, nullptr);
        return info.hpalDefault != nullptr;
    }
    info.iDitherFormat = BMF_4BPP;
    // Checked before any palette work, so a longer pen list creates nothing.
    if (device.penList.size() > kMaxPens) return false;
    std::vector<ULONG> colours;
    // The palette starts with white, then holds one entry per listed pen in order, then a closing
    // entry, so n pens give n + 2 entries.
    colours.push_back(swapRedBlue(0xFFFFFF));
    for (uint16_t pen : device.penList) {
        // A pen value outside kPenColours falls back to entry 0, white.
        const uint32_t index = pen < std::size(kPenColours) ? pen : 0;
        colours.push_back(swapRedBlue(kPenColours[index]));
    }
    colours.push_back(swapRedBlue(0xFEFFFF));
    info.hpalDefault =
        platform::createPalette(PAL_INDEXED, static_cast<ULONG>(colours.size()), colours.data());
    return info.hpalDefault != nullptr;
}

}  // namespace vem
