// The document settings record: the print system's public DEVMODEW part followed by our private
// extension. Stored by the print system and exchanged between both libraries and any
// application, so the layout is fixed byte for byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vem {

static_assert(std::endian::native == std::endian::little, "only little-endian targets are supported");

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

inline constexpr int16_t kCustomPaperNumber = 256;  // the stock named "USER"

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

// "VMDM" as one 32-bit value, first character in the most significant byte, so the bytes in
// memory read M, D, M, V.
inline constexpr uint32_t kPrivateSignature = (uint32_t('V') << 24) | (uint32_t('M') << 16) |
                                              (uint32_t('D') << 8) | uint32_t('M');
inline constexpr uint32_t kPrivateVersion = 0x1010;

// optionFlags bits.
inline constexpr uint32_t kOptionMirror = 0x1;
inline constexpr uint32_t kOptionNegative = 0x2;
inline constexpr uint32_t kOptionTsplHalfTurn = 0x4;
inline constexpr uint32_t kOptionOutDirection1 = 0x8;
inline constexpr uint32_t kOptionAlignLeft = 0x10;
inline constexpr uint32_t kOptionAlignCentre = 0x20;
inline constexpr uint32_t kOptionAlignRight = 0x40;
inline constexpr uint32_t kOptionHalfTurn = 0x80;
inline constexpr uint32_t kOptionWatermark = 0x100;

// languageIndex values.
inline constexpr uint32_t kLanguageVml = 0;
inline constexpr uint32_t kLanguageEscPos = 1;
inline constexpr uint32_t kLanguageTspl = 2;
inline constexpr uint32_t kLanguageZpl = 3;

inline constexpr std::size_t kUserCommandChars = 262;
inline constexpr std::size_t kUserCommandCount = 4;
inline constexpr std::size_t kPathChars = 260;

// The driver's own extension, directly after the public part.
struct PrivateDevmode {
    uint32_t signature;
    uint32_t version;
    uint32_t optionFlags;
    int32_t horizontalOffset;  // um
    int32_t verticalOffset;    // um
    uint32_t postAction;
    uint32_t postActionOccurrence;
    uint32_t postActionInterval;
    int32_t feedOffset;  // um
    uint32_t ditherMethod;
    COLORADJUSTMENT colorAdjustment;
    uint32_t printMode;
    uint32_t printSpeed;    // 0.01 in/s, 0 = the printer's own
    uint32_t printDensity;  // 0 = the printer's own, n = level n - 1
    uint32_t paperSaving;
    char16_t userCommands[kUserCommandCount][kUserCommandChars];
    uint32_t languageIndex;
    char16_t watermarkPath[kPathChars];
    int16_t watermarkX;
    int16_t watermarkY;
    int16_t watermarkScale;
    int16_t watermarkBrightness;
    int16_t scalingMode;
    uint16_t padding1;
    int32_t printWidth;  // um
    int16_t lowResEnhance;
    int16_t printerType;
    int16_t cashDrawer;
    int16_t cutter;
    int16_t alarm;
    int16_t topLogoId;
    int16_t topLogoSize;
    int16_t topLogoAlign;
    int16_t bottomLogoId;
    int16_t bottomLogoSize;
    int16_t bottomLogoAlign;
    int16_t feedBeforeDistance;  // mm
    int16_t feedBeforeWhen;
    int16_t feedAfterWhen;
    int16_t feedAfterDistance;  // mm
    uint16_t padding2;
};

// The whole document settings record as the print system stores it.
struct Devmode {
    DEVMODEW dm;
    PrivateDevmode priv;
};

inline constexpr std::size_t kPublicDevmodeSize = 220;
inline constexpr std::size_t kPrivateDevmodeSize = 2748;
inline constexpr std::size_t kDevmodeSize = kPublicDevmodeSize + kPrivateDevmodeSize;

static_assert(sizeof(DEVMODEW) == kPublicDevmodeSize);
static_assert(sizeof(COLORADJUSTMENT) == 24);
static_assert(sizeof(PrivateDevmode) == kPrivateDevmodeSize);
static_assert(sizeof(Devmode) == kDevmodeSize);

// The stored layout, field by field.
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
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);  // end of the 188-byte layout
static_assert(offsetof(DEVMODEW, dmPanningWidth) == 212);  // end of the 212-byte layout

#define VEM_CHECK_PRIVATE_OFFSET(field, offset) \
    static_assert(offsetof(Devmode, priv) + offsetof(PrivateDevmode, field) == (offset))
VEM_CHECK_PRIVATE_OFFSET(signature, 220);
VEM_CHECK_PRIVATE_OFFSET(version, 224);
VEM_CHECK_PRIVATE_OFFSET(optionFlags, 228);
VEM_CHECK_PRIVATE_OFFSET(horizontalOffset, 232);
VEM_CHECK_PRIVATE_OFFSET(verticalOffset, 236);
VEM_CHECK_PRIVATE_OFFSET(postAction, 240);
VEM_CHECK_PRIVATE_OFFSET(postActionOccurrence, 244);
VEM_CHECK_PRIVATE_OFFSET(postActionInterval, 248);
VEM_CHECK_PRIVATE_OFFSET(feedOffset, 252);
VEM_CHECK_PRIVATE_OFFSET(ditherMethod, 256);
VEM_CHECK_PRIVATE_OFFSET(colorAdjustment, 260);
VEM_CHECK_PRIVATE_OFFSET(printMode, 284);
VEM_CHECK_PRIVATE_OFFSET(printSpeed, 288);
VEM_CHECK_PRIVATE_OFFSET(printDensity, 292);
VEM_CHECK_PRIVATE_OFFSET(paperSaving, 296);
VEM_CHECK_PRIVATE_OFFSET(userCommands, 300);
VEM_CHECK_PRIVATE_OFFSET(userCommands[3], 1872);
VEM_CHECK_PRIVATE_OFFSET(languageIndex, 2396);
VEM_CHECK_PRIVATE_OFFSET(watermarkPath, 2400);
VEM_CHECK_PRIVATE_OFFSET(watermarkX, 2920);
VEM_CHECK_PRIVATE_OFFSET(watermarkY, 2922);
VEM_CHECK_PRIVATE_OFFSET(watermarkScale, 2924);
VEM_CHECK_PRIVATE_OFFSET(watermarkBrightness, 2926);
VEM_CHECK_PRIVATE_OFFSET(scalingMode, 2928);
VEM_CHECK_PRIVATE_OFFSET(printWidth, 2932);
VEM_CHECK_PRIVATE_OFFSET(lowResEnhance, 2936);
VEM_CHECK_PRIVATE_OFFSET(printerType, 2938);
VEM_CHECK_PRIVATE_OFFSET(cashDrawer, 2940);
VEM_CHECK_PRIVATE_OFFSET(cutter, 2942);
VEM_CHECK_PRIVATE_OFFSET(alarm, 2944);
VEM_CHECK_PRIVATE_OFFSET(topLogoId, 2946);
VEM_CHECK_PRIVATE_OFFSET(topLogoSize, 2948);
VEM_CHECK_PRIVATE_OFFSET(topLogoAlign, 2950);
VEM_CHECK_PRIVATE_OFFSET(bottomLogoId, 2952);
VEM_CHECK_PRIVATE_OFFSET(bottomLogoSize, 2954);
VEM_CHECK_PRIVATE_OFFSET(bottomLogoAlign, 2956);
VEM_CHECK_PRIVATE_OFFSET(feedBeforeDistance, 2958);
VEM_CHECK_PRIVATE_OFFSET(feedBeforeWhen, 2960);
VEM_CHECK_PRIVATE_OFFSET(feedAfterWhen, 2962);
VEM_CHECK_PRIVATE_OFFSET(feedAfterDistance, 2964);
#undef VEM_CHECK_PRIVATE_OFFSET

// The colour adjustment every record starts with and every rejected value falls back to.
COLORADJUSTMENT defaultColorAdjustment();

// The constant record every default record starts from.
const Devmode& devmodeTemplate();

}  // namespace vem
