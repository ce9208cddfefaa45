// Repairing a DeviceData record read from a file, so every later step can trust its limits.
#include <algorithm>

#include "settings/device_data_file.h"
#include "settings/lengths.h"

namespace vem {

namespace {

constexpr int32_t kMinPrintableLength = 10000;      // 10 mm in either direction
constexpr int32_t kDefaultDeviceLength = 15240000;  // 600 inches
constexpr uint32_t kStoredDeviceFlags = 0x3FFF;
constexpr uint32_t kPlotterFlags = 0x202;
constexpr uint16_t kMaxRopLevel = 3;
constexpr uint16_t kMaxScaleLimit = 10000;
constexpr uint16_t kMaxPlotterPens = 32;
constexpr uint16_t kMinPolygonPoints = 3;
constexpr uint16_t kMaxQualityLevels = 4;
constexpr uint32_t kMaxHalftonePatternSize = 15;
constexpr uint32_t kMinDevicePelsDpi = 30;
constexpr uint16_t kMaxPenValue = 10;

// The colour description used when the file has none of its own, in units of 1/10000.
constexpr COLORINFO kBuiltInColorInfo = {
    {6380, 3350, 0},
    {2345, 6075, 0},
    {1410, 932, 0},  // red, green, blue
    {2000, 2450, 0},
    {5210, 2100, 0},
    {4750, 5100, 0},  // cyan, magenta, yellow
    {3127, 3290, 0},  // alignment white
    12500,
    12500,
    12500,  // red, green, blue gamma
    585,
    120,  // magenta and yellow in cyan dye
    0,
    0,  // cyan and yellow in magenta dye
    0,
    10000,  // cyan and magenta in yellow dye
};

void repairSizes(DeviceData& d) {
    if (int64_t{d.deviceWidth} - d.marginLeft - d.marginRight < kMinPrintableLength) {
        d.deviceWidth = addLengths(int64_t{d.marginLeft} + d.marginRight, kMinPrintableLength);
    }
    if (d.deviceLength < kMinPrintableLength) d.deviceLength = kDefaultDeviceLength;
    if (int64_t{d.deviceLength} - d.marginTop - d.marginBottom < kMinPrintableLength) {
        d.deviceLength = addLengths(int64_t{d.marginTop} + d.marginBottom, kMinPrintableLength);
    }
}

void repairLimits(DeviceData& d, bool raster) {
    d.vectorDpiY = d.vectorDpiX;
    d.rasterDpiY = d.rasterDpiX;
    d.ropLevel = std::min(d.ropLevel, kMaxRopLevel);
    d.maxScale = std::min(d.maxScale, kMaxScaleLimit);
    if (!raster) d.maxPens = std::min(d.maxPens, kMaxPlotterPens);
    if (d.maxPolygonPoints < kMinPolygonPoints) d.maxPolygonPoints = 0;
    d.maxQuality = std::min(d.maxQuality, kMaxQualityLevels);
}

void repairRollSize(DeviceData& d, uint32_t flags) {
    if (flags & kDeviceRollFeed) {
        if (d.deviceWidth != d.rollFormWidth && d.deviceWidth != d.rollFormLength) {
            d.rollFormWidth = d.deviceWidth;
            d.rollFormLength = d.deviceLength;
        }
    } else {
        d.rollFormWidth = 0;
        d.rollFormLength = 0;
    }
}

void repairColour(DeviceData& d) {
    if (d.colorInfo.Cyan.Y == 0) {
        d.colorInfo = kBuiltInColorInfo;
        d.devicePelsDpi = 0;
    } else if (d.devicePelsDpi < kMinDevicePelsDpi || d.devicePelsDpi > d.rasterDpiX) {
        d.devicePelsDpi = 0;
    }
}

uint32_t halftonePatternSizeFor(uint32_t dpi) {
    if (dpi >= 2400) return 15;
    if (dpi >= 1800) return 13;
    if (dpi >= 1200) return 11;
    if (dpi >= 900) return 9;
    if (dpi >= 400) return 7;
    if (dpi < 180) return 3;
    return 5;
}

void repairLists(DeviceData& d, bool raster) {
    // The initialisation string is one entry of its own length; the stock list's entries are
    // checked against the device size where they are used. Pens belong to pen plotters only.
    if (raster) {
        d.penList.clear();
    } else {
        for (uint16_t& pen : d.penList) {
            if (pen > kMaxPenValue) pen = 0;
        }
    }
}

}  // namespace

bool ValidateDeviceData(DeviceData& d) {
    if (d.signature != kDeviceDataSignature || d.headerSize != kDeviceDataMemoryHeaderSize) {
        return false;
    }
    d.deviceName[sizeof d.deviceName - 1] = '\0';
    const uint32_t flags = d.deviceFlags;
    const bool raster = (flags & kDeviceRaster) != 0;
    d.deviceFlags = flags & kStoredDeviceFlags;
    repairSizes(d);
    repairLimits(d, raster);
    repairRollSize(d, flags);
    repairColour(d);
    if (d.halftonePatternSize > kMaxHalftonePatternSize) {
        d.halftonePatternSize = halftonePatternSizeFor(std::min(d.rasterDpiX, d.rasterDpiY));
    }
    repairLists(d, raster);
    if (!raster) d.deviceFlags |= kPlotterFlags;
    return true;
}

}  // namespace vem
