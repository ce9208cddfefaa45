// The order in which both libraries build a document's settings.
#include "settings/document_settings.h"
#include "platform/printer.h"
#include "settings/text.h"
#include "settings/usb_device_id.h"

namespace vem {

namespace {
// The 31 characters of dmDeviceName mentioned in the header.
constexpr std::size_t kDeviceNameChars = 31;
}  // namespace

std::u16string printerDeviceName(platform::Printer& printer) {
    const auto info = printer.printerInfo();
    // An unreadable printer gives an empty name rather than an error.
    if (!info) return {};
    // substr keeps at most 31 UTF-16 code units; shorter names pass through unchanged.
    return info->name.substr(0, kDeviceNameChars);
}

Devmode BuildDocumentSettings(platform::Printer& printer, DeviceData& data,
                              std::u16string_view deviceName, std::span<const uint8_t> callerRecord,
                              PaperGeometry* geometry) {
    Devmode settings{};
    // The defaults come first, then the stored default record, then the caller's record. Each
    // later merge overrides the fields of the earlier ones that pass their checks.
    SetDefaultDevmode(data, deviceName, settings, geometry);
    if (const auto info = printer.printerInfo(); info && !info->devmode.empty()) {
        MergeDevmode(&printer, &data, info->devmode, &settings, geometry);
    }
    if (!callerRecord.empty()) MergeDevmode(&printer, &data, callerRecord, &settings, geometry);
    // Applied last, so neither merge can overwrite what it sets.
    ApplyUsbDeviceId(printer, settings);
    return settings;
}

Devmode BuildInterfaceSettings(platform::Printer& printer, DeviceData& data,
                               std::span<const uint8_t> callerRecord) {
    // The geometry argument is left at its default, nullptr.
    return BuildDocumentSettings(printer, data, printerDeviceName(printer), callerRecord);
}

}  // namespace vem
