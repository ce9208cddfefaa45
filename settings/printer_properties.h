// Printer properties: the per-printer flags, log folder and measure unit, stored as the printer
// data values "PPDataFlags", "MeasureUnit" and "LogFolder".
#pragma once

#include <cstdint>

#include "platform/status.h"
#include "settings/devmode.h"

namespace vem {

namespace platform {
class Printer;
}

inline constexpr uint32_t kPropertiesPreset = 0x6;  // no reader of the stored bits
inline constexpr uint32_t kRecordPrinterCode = 0x8;
inline constexpr uint32_t kLockDriverSettings = 0x10;

// The preset each library gives ppFlags before reading the stored value.
inline constexpr uint32_t kInterfacePropertiesPreset = kPropertiesPreset;
inline constexpr uint32_t kRenderPropertiesPreset = 0;

inline constexpr int32_t kMeasureMillimetre = 0;
inline constexpr int32_t kMeasureCentimetre = 1;
inline constexpr int32_t kMeasureInch = 2;

struct PrinterProperties {
    uint32_t ppFlags = 0;
    uint16_t reserved = 0;
    char16_t logFolder[kPathChars] = {};
    int32_t measureUnit = 0;
};

// Reads the three values into `properties`. The caller presets ppFlags; a value that is missing
// or of the wrong type or size leaves its field as it was (measureUnit is cleared first).
// Returns whether the folder could be read; a folder that is missing, not text or longer than the
// field leaves logFolder as it was.
bool ReadPrinterProperties(platform::Printer& printer, PrinterProperties& properties);

// Writes the three values, each even when an earlier one was refused. Fails with the error of the
// first value the printer did not store.
Status WritePrinterProperties(platform::Printer& printer, const PrinterProperties& properties);

}  // namespace vem
