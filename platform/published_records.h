// The records whose layout the print system publishes: the public part of the document settings
// record, the colour adjustment record and the colour description of a device. Both the settings
// code and the driver interface types use them, so this header includes nothing of ours.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vem {

static_assert(std::endian::native == std::endian::little,
              "only little-endian targets are supported");

// Bits of dmFields and values of the public fields, with their published names. <windows.h>
// defines the same names as macros with the same values; where it has been included first, its
// macros serve.
#ifndef DM_ORIENTATION
inline constexpr uint32_t DM_ORIENTATION = 0x1;
inline constexpr uint32_t DM_PAPERSIZE = 0x2;
inline constexpr uint32_t DM_PAPERLENGTH = 0x4;
inline constexpr uint32_t DM_PAPERWIDTH = 0x8;
inline constexpr uint32_t DM_SCALE = 0x10;
inline constexpr uint32_t DM_COPIES = 0x100;
inline constexpr uint32_t DM_PRINTQUALITY = 0x400;
inline constexpr uint32_t DM_COLOR = 0x800;
inline constexpr uint32_t DM_FORMNAME = 0x10000;
#endif
#ifndef DMORIENT_PORTRAIT
inline constexpr int16_t DMORIENT_PORTRAIT = 1;
inline constexpr int16_t DMORIENT_LANDSCAPE = 2;
#endif
#ifndef DMRES_HIGH
inline constexpr int16_t DMRES_HIGH = -4;
inline constexpr int16_t DMRES_LOW = -2;
#endif
#ifndef DMCOLOR_MONOCHROME
inline constexpr int16_t DMCOLOR_MONOCHROME = 1;
inline constexpr int16_t DMCOLOR_COLOR = 2;
#endif

// The published public part of the record (dmSpecVersion 0x0401), with the published field names.
// The printer and display unions of the original are flattened to their printer members.
struct DEVMODEW {
    char16_t dmDeviceName[32];
    uint16_t dmSpecVersion;
    uint16_t dmDriverVersion;
    uint16_t dmSize;
    uint16_t dmDriverExtra;
    uint32_t dmFields;
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength;
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
    int16_t dmCollate;
    char16_t dmFormName[32];
    uint16_t dmLogPixels;
    uint32_t dmBitsPerPel;
    uint32_t dmPelsWidth;
    uint32_t dmPelsHeight;
    uint32_t dmNup;  // shares its place with dmDisplayFlags
    uint32_t dmDisplayFrequency;
    uint32_t dmICMMethod;
    uint32_t dmICMIntent;
    uint32_t dmMediaType;
    uint32_t dmDitherType;
    uint32_t dmReserved1;
    uint32_t dmReserved2;
    uint32_t dmPanningWidth;
    uint32_t dmPanningHeight;
};

// The published colour adjustment record; only caContrast and caBrightness steer the page.
struct COLORADJUSTMENT {
    uint16_t caSize;
    uint16_t caFlags;
    uint16_t caIlluminantIndex;
    uint16_t caRedGamma;
    uint16_t caGreenGamma;
    uint16_t caBlueGamma;
    uint16_t caReferenceBlack;
    uint16_t caReferenceWhite;
    int16_t caContrast;
    int16_t caBrightness;
    int16_t caColorfulness;
    int16_t caRedGreenTint;
};

// The published colour description record; values in units of 1/10000.
struct CIECHROMA {
    int32_t x;
    int32_t y;
    int32_t Y;
};

struct COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    int32_t RedGamma;
    int32_t GreenGamma;
    int32_t BlueGamma;
    int32_t MagentaInCyanDye;
    int32_t YellowInCyanDye;
    int32_t CyanInMagentaDye;
    int32_t YellowInMagentaDye;
    int32_t CyanInYellowDye;
    int32_t MagentaInYellowDye;
};
static_assert(sizeof(COLORINFO) == 120);

inline constexpr std::size_t kPublicDevmodeSize = 220;
static_assert(sizeof(DEVMODEW) == kPublicDevmodeSize);
static_assert(sizeof(COLORADJUSTMENT) == 24);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmDriverVersion) == 66);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmPelsWidth) == 172);
static_assert(offsetof(DEVMODEW, dmPelsHeight) == 176);
static_assert(offsetof(DEVMODEW, dmDisplayFrequency) == 184);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);     // end of the 188-byte layout
static_assert(offsetof(DEVMODEW, dmPanningWidth) == 212);  // end of the 212-byte layout

}  // namespace vem
