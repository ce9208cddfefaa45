// Placeholder until USB discovery uses SetupAPI: no USB printers are present.
#include "platform/devices.h"

namespace vem::platform {

std::vector<UsbPrinterInterface> enumerateUsbPrinters() { return {}; }
std::optional<std::string> queryDeviceId(std::u16string_view) { return std::nullopt; }

}  // namespace vem::platform
