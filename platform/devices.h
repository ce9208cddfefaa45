// Devices: USB printer interfaces and their IEEE 1284 identification.
//
// Linux: the USB printers are the usblp devices found in sysfs, under $VEM_SYSFS_ROOT (default
// /sys) as class/usbmisc/lpN, with their nodes under $VEM_DEV_ROOT (default /dev) as usb/lpN.
// Each gets a device path of the Windows form
//     \\?\usb#vid_XXXX&pid_YYYY#<instance>#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}
// (vendor and product ids in lower-case hex as sysfs gives them; the instance is the device's
// serial number when it has one made of letters, digits, '-', '_' and '.' that no other present
// printer of the same vendor and product shares, else its USB bus path such as "1-1.2"), so code
// that reads vendor ids out of device paths works unchanged.
// The port rule: printer lpN is port number N + 1, so USB001 is /dev/usb/lp0, USB002 is
// /dev/usb/lp1, and so on. The number follows the kernel's usblp minor, which stays the same as
// long as the printer stays plugged in.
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
    // The device interface path, "\\?\usb#vid_XXXX&pid_YYYY#...#{28d78fad-...}".
    std::u16string devicePath;
    // "Port Number" of the interface's Device Parameters; USB001 is port number 1.
    std::optional<uint32_t> portNumber;
};

// The present USB printer interfaces, in the system's enumeration order (Linux: by lpN).
std::vector<UsbPrinterInterface> enumerateUsbPrinters();

// The most bytes of identification a device is asked for.
inline constexpr std::size_t kDeviceIdBytes = 1024;

// The device's IEEE 1284 identification text, without the length bytes the protocol puts in front
// and cut at its first zero byte, at most kDeviceIdBytes long; nothing when the device cannot be
// opened or asked. Windows: IOCTL_PAR_QUERY_DEVICE_ID. Linux: the interface's ieee1284_id
// attribute, else the LPIOC_GET_DEVICE_ID request on the node.
std::optional<std::string> queryDeviceId(std::u16string_view devicePath);

#ifndef _WIN32
// Host print system: the device node behind a port name "USB001", "USB002", ... (the port rule
// above), when such a printer is present. Any vendor's printer is reachable this way.
std::optional<std::filesystem::path> usbPortDevice(std::u16string_view portName);
#endif

}  // namespace vem::platform
