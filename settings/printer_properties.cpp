// Reading and writing the printer properties as printer data.
#include "settings/printer_properties.h"

#include <string>

#include "platform/errors.h"
#include "platform/printer.h"
#include "settings/text.h"

namespace vem {

namespace {
constexpr char16_t kFlagsValue[] = u"PPDataFlags";
constexpr char16_t kMeasureUnitValue[] = u"MeasureUnit";
constexpr char16_t kLogFolderValue[] = u"LogFolder";
}  // namespace

bool ReadPrinterProperties(platform::Printer& printer, PrinterProperties& properties) {
    properties.measureUnit = 0;
    if (auto flags = platform::readDword(printer, kFlagsValue)) properties.ppFlags = *flags;
    if (auto unit = platform::readDword(printer, kMeasureUnitValue)) {
        properties.measureUnit = static_cast<int32_t>(*unit);
    }
    auto folder = platform::readString(printer, kLogFolderValue, kPathChars - 1);
    if (!folder) return false;
    copyText(properties.logFolder, std::u16string_view(*folder));
    return true;
}

Status WritePrinterProperties(platform::Printer& printer, const PrinterProperties& properties) {
    constexpr const char* kPlace = "WritePrinterProperties";
    const uint32_t flags = properties.ppFlags;
    const uint32_t unit = static_cast<uint32_t>(properties.measureUnit);
    // The stored text carries its terminator even when the field is full.
    const std::u16string folder(textView(properties.logFolder, kPathChars - 1));
    struct Write {
        const char16_t* name;
        uint32_t type;
        const void* data;
        uint32_t size;
        const char* fault;
    };
    const Write writes[] = {
        {kFlagsValue, platform::kRegDword, &flags, sizeof flags, "PPDataFlags not stored"},
        {kMeasureUnitValue, platform::kRegDword, &unit, sizeof unit, "MeasureUnit not stored"},
        {kLogFolderValue, platform::kRegSz, folder.c_str(),
         static_cast<uint32_t>((folder.size() + 1) * sizeof(char16_t)), "LogFolder not stored"},
    };
    // Every value is attempted, so one refused value does not keep the others from the store;
    // the first failure is the one reported.
    Status result;
    for (const Write& w : writes) {
        const uint32_t error = printer.setData(w.name, w.type, w.data, w.size);
        if (error != platform::kErrorSuccess && result) {
            result = Status::failure(error, kPlace, w.fault);
        }
    }
    return result;
}

}  // namespace vem
