// Device capabilities: papers, sizes, resolutions, bins and limits of the printer.
#include "ui/device_capabilities.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "settings/lengths.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "ui/ui_strings.h"

namespace vem {

namespace {

using namespace capability;

// INT32_MAX is used as the "no cap" limit when stocks are enumerated.
constexpr uint32_t kNoLimit = std::numeric_limits<int32_t>::max();
constexpr uint32_t kBinNameChars = 24;
constexpr uint32_t kPersonalityChars = 32;
constexpr uint16_t kExtentMin = 100;  // 10 mm
// A deviceLength from this value up is reported as 32767, the largest value the signed 16-bit half
// holds.
constexpr int32_t kLongestReportedLength = 3276700;
constexpr uint32_t kOrientationTurn = 90;
constexpr uint32_t kRateUnitInchesPerMinute = 4;

// y goes in the high 16 bits and x in the low 16 bits, each cut to 16 bits. For example, x=1000
// and y=2000 give 0x07D003E8.
uint32_t packExtent(int32_t x, int32_t y) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}

// Writes a text into a slot of `chars` characters, cut to fit, the rest of the slot zero.
void writeSlot(uint8_t* at, uint32_t chars, std::u16string_view text) {
    // At most chars − 1 units are copied, so the slot always ends in NUL. For example, a
    // 30-character text in a 24-character slot keeps 23 characters plus NUL. chars must be at
    // least 1.
    std::vector<char16_t> slot(chars, u'\0');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), chars - 1), slot.begin());
    std::memcpy(at, slot.data(), chars * sizeof(char16_t));
}

template <typename T>
void writeValue(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// The first 4 bytes of the caller's buffer hold the slot count that SplDeviceCapabilities stored
// there.
uint32_t readLimit(const void* output) {
    uint32_t limit = 0;
    std::memcpy(&limit, output, sizeof limit);
    return limit;
}

// One item per stock through EnumerateStocks, each `itemBytes` after the last. -1 when "FORMS"
// cannot be read.
template <typename Write>
uint32_t forEachStock(SheetContext& c, void* output, uint32_t limit, uint32_t itemBytes,
                      Write write) {
    auto* at = static_cast<uint8_t*>(output);
    StockCallback callback;
    // With no output, the callback stays empty and EnumerateStocks only counts. When write returns
    // false, at does not move, so the next item takes that place.
    if (output) {
        callback = [&](const PaperStock* entry, uint32_t position) {
            if (write(at, entry, position)) at += itemBytes;
        };
    }
    const uint32_t count = EnumerateStocks(*c.printer, callback, limit);
    // A count of zero is turned into kCapabilityFailed. The count includes entries the writer
    // skipped.
    return count == 0 ? kCapabilityFailed : count;
}

uint32_t papers(SheetContext& c, void* output) {
    return forEachStock(c, output, kNoLimit, sizeof(uint16_t),
                        [](uint8_t* at, const PaperStock* entry, uint32_t position) {
                            // A null entry gets kFirstStockNumber itself; a stock at position p
                            // gets kFirstStockNumber + p.
                            const uint32_t number =
                                entry ? kFirstStockNumber + position : kFirstStockNumber;
                            writeValue(at, static_cast<uint16_t>(number));
                            return true;
                        });
}

// Sizes in 0.1 mm; lengths beyond the 16 bits of the answer are reported as the longest one.
uint32_t paperSizes(SheetContext& c, void* output) {
    const InstalledPaper custom = GetDefaultPaper(c.deviceData);
    return forEachStock(c, output, kNoLimit, 2 * sizeof(int32_t),
                        [&](uint8_t* at, const PaperStock* entry, uint32_t) {
                            // Stocks are rounded to tenths of a millimetre. The null entry uses
                            // the default paper divided by 100 and saturated to int16.
                            const int32_t width = entry ? roundedTenthsOfMillimetre(entry->width)
                                                        : saturateTo<int16_t>(custom.width / 100);
                            const int32_t length = entry ? roundedTenthsOfMillimetre(entry->length)
                                                         : saturateTo<int16_t>(custom.length / 100);
                            writeValue(at, width);
                            writeValue(at + sizeof(int32_t), length);
                            return true;
                        });
}

uint32_t paperNames(SheetContext& c, void* output, uint32_t limit) {
    const std::u16string custom = loadUiString(ui_text::kCustomSize);
    return forEachStock(c, output, limit, kNameSlotChars * sizeof(char16_t),
                        [&](uint8_t* at, const PaperStock* entry, uint32_t) {
                            // The null entry takes the localized custom-size name.
                            writeSlot(at, kNameSlotChars,
                                      entry ? textView(entry->name) : std::u16string_view(custom));
                            return true;
                        });
}

uint32_t mediaReady(SheetContext& c, void* output, uint32_t limit) {
    // When the current paper has a nonzero length, the stocks are listed without the null entry.
    // Otherwise the single answer is the current paper's name.
    if (c.currentPaper.length != 0) {
        const uint32_t count =
            forEachStock(c, output, limit, kNameSlotChars * sizeof(char16_t),
                         [](uint8_t* at, const PaperStock* entry, uint32_t) {
                             if (!entry) return false;
                             writeSlot(at, kNameSlotChars, textView(entry->name));
                             return true;
                         });
        // A failure is passed through unchanged. Any other count is at least 1, because zero was
        // already turned into a failure, so subtracting 1 for the skipped null entry cannot wrap.
        return count == kCapabilityFailed ? count : count - 1;
    }
    // A limit of zero gives an answer of 0 with nothing written.
    if (limit == 0) return 0;
    if (output) {
        writeSlot(static_cast<uint8_t*>(output), kNameSlotChars, textView(c.currentPaper.name));
    }
    return 1;
}

std::u16string_view personality(uint32_t languageIndex) {
    switch (languageIndex) {
        case kLanguageVml:
            return u"VML";
        case kLanguageEscPos:
            return u"ESC/POS";
        case kLanguageTspl:
            return u"TSPL";
        case kLanguageZpl:
            return u"ZPL/ZPL2";
        default:
            return u"Unknown";
    }
}

// The answer is always 1, whether or not there is output to write.
uint32_t slotAnswer(void* output, uint32_t chars, std::u16string_view text) {
    if (output) writeSlot(static_cast<uint8_t*>(output), chars, text);
    return 1;
}

uint32_t maxExtent(const DeviceData& d) {
    const int32_t x = roundedTenthsOfMillimetre(d.deviceWidth);
    const int32_t y = d.deviceLength < kLongestReportedLength
                          ? roundedTenthsOfMillimetre(d.deviceLength)
                          : std::numeric_limits<int16_t>::max();
    return packExtent(x, y);
}

}  // namespace

// A null output means the caller only wants the count or value. Single-value indexes return
// directly; list indexes write at most their count of items.
uint32_t AnswerCapability(SheetContext& c, uint16_t index, void* output) {
    const DeviceData& d = c.deviceData;
    const DEVMODEW& dm = c.settings.dm;
    auto* bytes = static_cast<uint8_t*>(output);
    switch (index) {
        case kFields:
            return dm.dmFields;
        case kPapers:
            return papers(c, output);
        case kPaperSize:
            return paperSizes(c, output);
        case kMinExtent:
            return packExtent(kExtentMin, kExtentMin);
        case kMaxExtent:
            return maxExtent(d);
        case kBins:
            if (output) writeValue(bytes, uint16_t{1});
            return 1;
        case kSize:
            return dm.dmSize;
        case kExtra:
            return dm.dmDriverExtra;
        case kVersion:
            return dm.dmSpecVersion;
        case kDriver:
            return dm.dmDriverVersion;
        case kBinNames:
            return slotAnswer(
                output, kBinNameChars,
                loadUiString((d.deviceFlags & kDeviceZeroLengthStocks) ? ui_text::kRollPaperBin
                                                                       : ui_text::kMainBin));
        case kEnumResolutions:
            if (output) {
                writeValue(bytes, int32_t{d.rasterDpiX});
                writeValue(bytes + sizeof(int32_t), int32_t{d.rasterDpiY});
            }
            return 1;
        case kFileDependencies:
            if (output) writeValue(bytes, char16_t{0});
            return 0;
        case kDuplex:
        case kTrueType:
        case kCollate:
        case kStaple:
        case kNup:
            return 0;
        case kPaperNames:
            return paperNames(c, output, kNoLimit);
        case kOrientation:
            return kOrientationTurn;
        case kCopies:
            return static_cast<uint32_t>(d.maxCopies);
        case kPersonality:
            return slotAnswer(output, kPersonalityChars,
                              personality(c.settings.priv.languageIndex));
        case kPrintRate:
            // The value is divided before it is multiplied, so the remainder is lost. For example,
            // 450 gives 4 × 60 = 240.
            return static_cast<uint32_t>(d.speedDefault / 100 * 60);
        case kPrintRateUnit:
            return kRateUnitInchesPerMinute;
        case kPrinterMemory:
            return static_cast<uint32_t>(d.sdramSize);
        case kMediaReady:
            return mediaReady(c, output, kNoLimit);
        case kColorDevice:
            return (d.deviceFlags & kDeviceColour) ? 1 : 0;
        case kPaperNamesLimited:
            // The limited variants read their limit from output, so without output there is
            // nothing to read and they fail.
            return output ? paperNames(c, output, readLimit(output)) : kCapabilityFailed;
        case kMediaReadyLimited:
            return output ? mediaReady(c, output, readLimit(output)) : kCapabilityFailed;
        default:
            return kCapabilityFailed;
    }
}

uint32_t DeviceCapabilities(std::unique_ptr<platform::Printer> printer, uint16_t index,
                            void* output, std::span<const uint8_t> settings) {
    // The context is loaded for short use and released after one answer. A failed load gives
    // kCapabilityFailed.
    auto context = LoadSheetContext(std::move(printer), settings, nullptr, kLoadShortUse);
    if (!context) return kCapabilityFailed;
    const uint32_t answer = AnswerCapability(*context, index, output);
    ReleaseSheetContext(std::move(context));
    return answer;
}

uint32_t SplDeviceCapabilities(std::unique_ptr<platform::Printer> printer, uint16_t index,
                               void* output, uint32_t outputChars,
                               std::span<const uint8_t> settings) {
    // Only paper names and media ready are accepted here.
    if (index != kPaperNames && index != kMediaReady) return kCapabilityFailed;
    if (output) {
        // With output, the slot count (outputChars / kNameSlotChars, rounded down) is stored in
        // the buffer's first 4 bytes, and the index switches to the limited variant, which reads
        // it back. For example, room for two and a half slots gives 2. Without output, the
        // unlimited index only counts.
        if (outputChars < kNameSlotChars) return kCapabilityFailed;
        const uint32_t slots = outputChars / kNameSlotChars;
        std::memcpy(output, &slots, sizeof slots);
        index = index == kPaperNames ? kPaperNamesLimited : kMediaReadyLimited;
    }
    return DeviceCapabilities(std::move(printer), index, output, settings);
}

}  // namespace vem
