// What applications learn about the printer through the print system's device-capabilities call.
#pragma once

#include <cstdint>

#include "ui/sheet_context.h"

namespace vem {

// Capability indexes, with their published values.
namespace capability {
inline constexpr uint16_t kFields = 1;
inline constexpr uint16_t kPapers = 2;
inline constexpr uint16_t kPaperSize = 3;
inline constexpr uint16_t kMinExtent = 4;
inline constexpr uint16_t kMaxExtent = 5;
inline constexpr uint16_t kBins = 6;
inline constexpr uint16_t kDuplex = 7;
inline constexpr uint16_t kSize = 8;
inline constexpr uint16_t kExtra = 9;
inline constexpr uint16_t kVersion = 10;
inline constexpr uint16_t kDriver = 11;
inline constexpr uint16_t kBinNames = 12;
inline constexpr uint16_t kEnumResolutions = 13;
inline constexpr uint16_t kFileDependencies = 14;
inline constexpr uint16_t kTrueType = 15;
inline constexpr uint16_t kPaperNames = 16;
inline constexpr uint16_t kOrientation = 17;
inline constexpr uint16_t kCopies = 18;
inline constexpr uint16_t kCollate = 22;
inline constexpr uint16_t kPersonality = 25;
inline constexpr uint16_t kPrintRate = 26;
inline constexpr uint16_t kPrintRateUnit = 27;
inline constexpr uint16_t kPrinterMemory = 28;
inline constexpr uint16_t kMediaReady = 29;
inline constexpr uint16_t kStaple = 30;
inline constexpr uint16_t kColorDevice = 32;
inline constexpr uint16_t kNup = 33;
// The spooler's variants of paper names and media ready: the first 32-bit value of the output
// buffer limits the number of name slots.
inline constexpr uint16_t kPaperNamesLimited = 0xFFFF;
inline constexpr uint16_t kMediaReadyLimited = 0xFFFE;
}  // namespace capability

inline constexpr uint32_t kCapabilityFailed = 0xFFFFFFFFu;
inline constexpr uint32_t kNameSlotChars = 64;

// Answers one capability from a context built with the caller's settings. `output` is trusted to
// have room for the answer (callers ask for the count first); nothing is written without it.
// kCapabilityFailed for an index that is not served and for an unreadable "FORMS".
uint32_t AnswerCapability(SheetContext& context, uint16_t index, void* output);

// The whole call: builds the context for `printer` with `settings` merged in, answers, releases.
uint32_t DeviceCapabilities(std::unique_ptr<platform::Printer> printer, uint16_t index,
                            void* output, std::span<const uint8_t> settings);

// The spooler's form: only paper names and media ready, into a buffer of `outputChars`
// characters that must hold at least one name slot.
uint32_t SplDeviceCapabilities(std::unique_ptr<platform::Printer> printer, uint16_t index,
                               void* output, uint32_t outputChars,
                               std::span<const uint8_t> settings);

}  // namespace vem
