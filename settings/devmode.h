// The document settings record: the print system's public DEVMODEW part followed by our private
// extension. Stored by the print system and exchanged between both libraries and any
// application, so the layout is fixed byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/published_records.h"

namespace vem {

inline constexpr int16_t kCustomPaperNumber = 256;  // the stock named "USER"

// "VMDM" as one 32-bit value, first character in the most significant byte, so the bytes in
// memory read M, D, M, V.
inline constexpr uint32_t kPrivateSignature =
    (uint32_t('V') << 24) | (uint32_t('M') << 16) | (uint32_t('D') << 8) | uint32_t('M');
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

inline constexpr std::size_t kPrivateDevmodeSize = 2748;
inline constexpr std::size_t kDevmodeSize = kPublicDevmodeSize + kPrivateDevmodeSize;

static_assert(sizeof(PrivateDevmode) == kPrivateDevmodeSize);
static_assert(sizeof(Devmode) == kDevmodeSize);

// The stored layout, field by field.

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
