// Fuzzes the IEEE 1284 identification parser and what the identification does to the settings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/usb_device_id.h"

using namespace vem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    DeviceId id;
    if (!parseDeviceId({reinterpret_cast<const char*>(data), size}, id)) return 0;
    PrivateDevmode settings{};
    settings.languageIndex = size % 4;
    applyDeviceId(id, settings);
    return 0;
}
