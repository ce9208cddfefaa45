// DeviceData: the printer described as a device, read from the device data file and completed
// from the model database. Bytes 0 to 335 of the file header are kept as they are stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/published_records.h"
#include "settings/paper_stock.h"

namespace vem {

// deviceFlags bits.
inline constexpr uint32_t kDeviceRaster = 0x1;
// SetDefaultDevmode sets this bit on a non-raster device that lacks it.
inline constexpr uint32_t kDeviceColour = 0x2;
inline constexpr uint32_t kDeviceThermalTransfer = 0x4;
inline constexpr uint32_t kDeviceLowQualityDefault = 0x8;
inline constexpr uint32_t kDeviceZeroLengthStocks = 0x80;
// Without this flag, ValidateDeviceData sets the roll form size to 0.
inline constexpr uint32_t kDeviceRollFeed = 0x100;

// PrintLanguage bits of the model database.
inline constexpr int16_t kPrintLanguageEscPos = 1;
// The bits differ from the languageIndex values: TSPL is bit 2 and index 2, but ZPL is bit 4 and
// index 3, and VML is bit 8 and index 0.
inline constexpr int16_t kPrintLanguageTspl = 2;
inline constexpr int16_t kPrintLanguageZpl = 4;
inline constexpr int16_t kPrintLanguageVml = 8;

inline constexpr uint32_t kDeviceDataSignature = 0x61726D56;  // the bytes "Vmra"
// A file header must say 360. readDeviceDataHeader rewrites it to 384, the only size
// ValidateDeviceData accepts.
inline constexpr uint16_t kDeviceDataFileHeaderSize = 360;
inline constexpr uint16_t kDeviceDataMemoryHeaderSize = 384;
// The remaining 24 header bytes must be present in the file but are not kept.
inline constexpr std::size_t kDeviceDataStoredFields = 336;  // bytes taken over from the file

// The stored part of the header, bytes 0 to 335 of the file.
struct DeviceDataFields {
    uint32_t signature;
    uint32_t version;
    uint16_t headerSize;
    // Never read; the bytes it counts are not loaded.
    uint16_t extraSize;
    char deviceName[32];  // ANSI code page; byte 31 is always 0
    // The length and margins share this unit, since repairSizes subtracts the margins from them.
    int32_t deviceWidth;  // um
    int32_t deviceLength;
    int32_t marginLeft;
    int32_t marginTop;
    int32_t marginRight;
    int32_t marginBottom;
    // ValidateDeviceData keeps only the low 14 bits.
    uint32_t deviceFlags;
    // ValidateDeviceData copies X into Y, for both the vector and raster resolutions. rasterDpiX
    // also turns the ZPL label top into dots.
    uint32_t vectorDpiX;
    uint32_t vectorDpiY;
    uint16_t rasterDpiX;
    uint16_t rasterDpiY;
    uint16_t ropLevel;
    // 0 means no scaling in the default record. Validation caps the value at 10000.
    uint16_t maxScale;
    uint16_t maxPens;
    // Below 2, the copies field is dropped from the default record.
    int16_t maxCopies;
    uint16_t maxPolygonPoints;
    // Capped at 4. A value of 0 drops the print quality field.
    uint16_t maxQuality;
    // With the roll-feed flag, both values are reset to the device size when neither matches the
    // device width. Without the flag, both are set to 0.
    int32_t rollFormWidth;
    int32_t rollFormLength;
    // Replaced wholesale by a built-in description when Cyan.Y is 0.
    COLORINFO colorInfo;
    // Set to 0 when it lies outside 30 to rasterDpiX, or when colorInfo is replaced.
    uint32_t devicePelsDpi;
    // A value above 15 is recomputed from the lower raster resolution.
    uint32_t halftonePatternSize;
    // The model extension, mostly overwritten from the model database.
    int16_t printDirection;
    // The reserved fields hold the stored offsets; this one puts sdramSize at 236.
    uint16_t reserved1;
    int16_t sdramSize;
    int16_t flashSize;
    int16_t accessories;
    int16_t rfid;
    int16_t paperAlignment;
    // 0 and 1 set option bits in the default record; other values set none.
    int16_t outDirection;
    int16_t sensorType;
    int16_t sensorType2;
    int16_t gapHigh;
    int16_t gapHighOffset;
    // Keeps minLabelWidth at offset 260.
    uint32_t reserved2;
    int32_t minLabelWidth;
    int32_t minLabelLength;
    int16_t speedMax;
    int16_t speedMin;
    // Copied into printSpeed as an unsigned value.
    int16_t speedDefault;
    int16_t speedStep;
    // The ESC/POS default overwrites this with 8.
    int16_t densityMax;
    int16_t densityDefault;
    int16_t paperSavingDefault;
    int16_t languageMask;
    // Read as a set of kPrintLanguage bits, not as a single value.
    int16_t languageDefault;
    int16_t config2SpeedMax;
    int16_t config2SpeedMin;
    int16_t config2SpeedDefault;
    int16_t config2SpeedStep;
    int16_t config2DensityMax;
    int16_t config2DensityDefault;
    uint16_t reserved3;
    // Copied to the record's horizontal offset, as shiftV is to the vertical one.
    int32_t shiftH;
    int32_t shiftV;
    uint32_t ditherDefault;
    // Becomes postAction, which ZPL sends as different ^MM modes for 1, 2, and 3 or 4.
    uint32_t postActionDefault;
    int16_t watermarkXDefault;
    int16_t watermarkYDefault;
    int16_t watermarkScaleDefault;
    int16_t watermarkBrightnessDefault;
    int16_t printerTypeDefault;
    int16_t scalingDefault;
    // 0 falls back to the first stock's width, then to the device width.
    int32_t printWidthDefault;
    int16_t lowResEnhanceDefault;
    uint16_t reserved4;
};
// The size check makes the memcpy of sizeof the fields copy exactly the stored bytes.
static_assert(sizeof(DeviceDataFields) == kDeviceDataStoredFields);

// Each check fails to compile if a field moves. The reserved fields and the size of COLORINFO
// decide the gaps.
#define VEM_CHECK_DEVICE_OFFSET(field, offset) \
    static_assert(offsetof(DeviceDataFields, field) == (offset))
VEM_CHECK_DEVICE_OFFSET(version, 4);
VEM_CHECK_DEVICE_OFFSET(headerSize, 8);
VEM_CHECK_DEVICE_OFFSET(extraSize, 10);
VEM_CHECK_DEVICE_OFFSET(deviceName, 12);
VEM_CHECK_DEVICE_OFFSET(deviceWidth, 44);
VEM_CHECK_DEVICE_OFFSET(deviceLength, 48);
VEM_CHECK_DEVICE_OFFSET(marginLeft, 52);
VEM_CHECK_DEVICE_OFFSET(marginTop, 56);
VEM_CHECK_DEVICE_OFFSET(marginRight, 60);
VEM_CHECK_DEVICE_OFFSET(marginBottom, 64);
VEM_CHECK_DEVICE_OFFSET(deviceFlags, 68);
VEM_CHECK_DEVICE_OFFSET(vectorDpiX, 72);
VEM_CHECK_DEVICE_OFFSET(vectorDpiY, 76);
VEM_CHECK_DEVICE_OFFSET(rasterDpiX, 80);
VEM_CHECK_DEVICE_OFFSET(rasterDpiY, 82);
VEM_CHECK_DEVICE_OFFSET(ropLevel, 84);
VEM_CHECK_DEVICE_OFFSET(maxScale, 86);
VEM_CHECK_DEVICE_OFFSET(maxPens, 88);
VEM_CHECK_DEVICE_OFFSET(maxCopies, 90);
VEM_CHECK_DEVICE_OFFSET(maxPolygonPoints, 92);
VEM_CHECK_DEVICE_OFFSET(maxQuality, 94);
VEM_CHECK_DEVICE_OFFSET(rollFormWidth, 96);
VEM_CHECK_DEVICE_OFFSET(rollFormLength, 100);
VEM_CHECK_DEVICE_OFFSET(colorInfo, 104);
VEM_CHECK_DEVICE_OFFSET(devicePelsDpi, 224);
VEM_CHECK_DEVICE_OFFSET(halftonePatternSize, 228);
VEM_CHECK_DEVICE_OFFSET(printDirection, 232);
VEM_CHECK_DEVICE_OFFSET(sdramSize, 236);
VEM_CHECK_DEVICE_OFFSET(flashSize, 238);
VEM_CHECK_DEVICE_OFFSET(accessories, 240);
VEM_CHECK_DEVICE_OFFSET(rfid, 242);
VEM_CHECK_DEVICE_OFFSET(paperAlignment, 244);
VEM_CHECK_DEVICE_OFFSET(outDirection, 246);
VEM_CHECK_DEVICE_OFFSET(sensorType, 248);
VEM_CHECK_DEVICE_OFFSET(sensorType2, 250);
VEM_CHECK_DEVICE_OFFSET(gapHigh, 252);
VEM_CHECK_DEVICE_OFFSET(gapHighOffset, 254);
VEM_CHECK_DEVICE_OFFSET(minLabelWidth, 260);
VEM_CHECK_DEVICE_OFFSET(minLabelLength, 264);
VEM_CHECK_DEVICE_OFFSET(speedMax, 268);
VEM_CHECK_DEVICE_OFFSET(speedMin, 270);
VEM_CHECK_DEVICE_OFFSET(speedDefault, 272);
VEM_CHECK_DEVICE_OFFSET(speedStep, 274);
VEM_CHECK_DEVICE_OFFSET(densityMax, 276);
VEM_CHECK_DEVICE_OFFSET(densityDefault, 278);
VEM_CHECK_DEVICE_OFFSET(paperSavingDefault, 280);
VEM_CHECK_DEVICE_OFFSET(languageMask, 282);
VEM_CHECK_DEVICE_OFFSET(languageDefault, 284);
VEM_CHECK_DEVICE_OFFSET(config2SpeedMax, 286);
VEM_CHECK_DEVICE_OFFSET(config2DensityDefault, 296);
VEM_CHECK_DEVICE_OFFSET(shiftH, 300);
VEM_CHECK_DEVICE_OFFSET(shiftV, 304);
VEM_CHECK_DEVICE_OFFSET(ditherDefault, 308);
VEM_CHECK_DEVICE_OFFSET(postActionDefault, 312);
VEM_CHECK_DEVICE_OFFSET(watermarkXDefault, 316);
VEM_CHECK_DEVICE_OFFSET(watermarkYDefault, 318);
VEM_CHECK_DEVICE_OFFSET(watermarkScaleDefault, 320);
VEM_CHECK_DEVICE_OFFSET(watermarkBrightnessDefault, 322);
VEM_CHECK_DEVICE_OFFSET(printerTypeDefault, 324);
VEM_CHECK_DEVICE_OFFSET(scalingDefault, 326);
VEM_CHECK_DEVICE_OFFSET(printWidthDefault, 328);
VEM_CHECK_DEVICE_OFFSET(lowResEnhanceDefault, 332);
#undef VEM_CHECK_DEVICE_OFFSET

// The in-memory record: the stored fields plus the three lists, which a file load leaves empty.
// The owner of a DeviceData owns its lists.
struct DeviceData : DeviceDataFields {
    std::vector<uint8_t> initString;
    // The first entry's width is the fallback default print width.
    std::vector<PaperStock> stockList;  // entry size 112
    // Cleared for raster devices; otherwise entries above 10 are set to 0.
    std::vector<uint16_t> penList;
};

}  // namespace vem
