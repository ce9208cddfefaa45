// Devices: USB printer interfaces, their IEEE 1284 identification, and raw device output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vem::platform {

// One present interface of the USB printer class {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}.
struct UsbPrinterInterface {
    // The device interface path, "\\?\usb#vid_XXXX&pid_YYYY#...#{28d78fad-...}" on Windows; the
    // host layer gives its printers paths of the same form.
    std::u16string devicePath;
    // "Port Number" of the interface's Device Parameters; USB001 is port number 1.
    std::optional<uint32_t> portNumber;
};

// The present USB printer interfaces, in the system's enumeration order.
std::vector<UsbPrinterInterface> enumerateUsbPrinters();

// The device's IEEE 1284 identification (IOCTL_PAR_QUERY_DEVICE_ID into a cleared 1024-byte
// buffer): the bytes returned, or nothing when the device cannot be opened or asked.
std::optional<std::string> queryDeviceId(std::u16string_view devicePath);

#ifndef _WIN32
// Host print system: the device node behind a USBnnn port name, when such a printer is present.
std::optional<std::filesystem::path> usbPortDevice(std::u16string_view portName);
#endif

}  // namespace vem::platform
