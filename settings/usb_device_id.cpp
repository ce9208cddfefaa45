// Reading a USB printer's IEEE 1284 identification and applying it to the document settings.
#include <array>

#include "platform/text.h"
#include "settings/usb_device_id.h"

namespace vem {

namespace {

// The feed offset given to one of the special models on ESC/POS, but only when its settings hold
// none, so an offset the user already set is kept.
constexpr int32_t kSpecialModelFeedOffset = 27000;  // um
constexpr std::array<std::string_view, 4> kSpecialModels = {"RV-610B", "RV-620B", "7Q-3165L",
                                                            "7Q-3165K"};

bool isSpecialModel(std::string_view model) {
    for (std::string_view special : kSpecialModels) {
        if (model == special) return true;
    }
    return false;
}

// The value after `marker` up to the next ';', cut to the field size.
bool fieldAfter(std::string_view text, std::string_view marker, std::string& value) {
    const std::size_t start = text.find(marker);
    if (start == std::string_view::npos) return false;
    const std::size_t valueStart = start + marker.size();
    const std::size_t end = text.find(';', valueStart);
    if (end == std::string_view::npos) return false;
    // With "MDL:ABC;CMD:X;" and marker "MDL:", valueStart is just past the colon and the value is
    // "ABC". A 40-character value keeps only its first 31 characters (kMaxDeviceIdFieldChars). A
    // marker whose value has no ';' after it gives false.
    value =
        std::string(text.substr(valueStart, std::min(end - valueStart, kMaxDeviceIdFieldChars)));
    return true;
}

}  // namespace

bool parseDeviceId(std::string_view text, DeviceId& id) {
    // The text is cut to the identification buffer's size and then at its first NUL, so nothing
    // after a terminator reaches raw or the marker search. With no NUL, find gives npos and min
    // keeps the whole text.
    text = text.substr(0, std::min(text.size(), platform::kDeviceIdBytes));
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    id.raw = std::string(text);
    // The model is read before the command set. When the command set is missing, id.model and
    // id.raw have already been overwritten and the caller still gets false.
    return fieldAfter(text, "MDL:", id.model) && fieldAfter(text, "CMD:", id.commandSet);
}

bool ReadDeviceId(std::u16string_view devicePath, DeviceId& id) {
    if (devicePath.empty()) return false;
    const auto text = platform::queryDeviceId(devicePath);
    return text && parseDeviceId(*text, id);
}

void applyDeviceId(const DeviceId& id, PrivateDevmode& settings) {
    // Only the command set selects VML. Settings that held VML while the device reports something
    // else fall back to TSPL.
    if (id.commandSet == "VML") {
        settings.languageIndex = kLanguageVml;
    } else if (settings.languageIndex == kLanguageVml) {
        settings.languageIndex = kLanguageTspl;
    }
    // For any model outside the list, the VML step above is the whole effect.
    if (!isSpecialModel(id.model)) return;
    if (id.commandSet == "CPE") {
        settings.languageIndex = kLanguageEscPos;
        if (settings.feedOffset == 0) settings.feedOffset = kSpecialModelFeedOffset;
    } else if (settings.languageIndex == kLanguageEscPos) {
        settings.languageIndex = kLanguageTspl;
        settings.feedOffset = 0;
    }
}

void ApplyUsbDeviceId(platform::Printer& printer, Devmode& settings) {
    std::u16string path;
    DeviceId id;
    // A port without a matching device gives true and an empty path, which ReadDeviceId then
    // refuses. Every failure leaves the settings unchanged.
    if (!GetPrinterUsbDevicePath(printer, path) || !ReadDeviceId(path, id)) {
        platform::trace(u"GetUSBDeviceID failed.");
        return;
    }
    platform::trace(u"GetUSBDeviceID:");
    platform::traceAnsi(id.raw);
    applyDeviceId(id, settings.priv);
}

}  // namespace vem
