// Finding the USB printer device behind a USBnnn port.
#include <algorithm>
#include <array>

#include "platform/printer.h"
#include "settings/usb_device_id.h"

namespace vem {

namespace {
// In "\\?\usb#vid_XXXX&pid_YYYY#..." the vendor id takes characters 12 to 15.
constexpr std::size_t kVendorIdOffset = 12;
constexpr std::size_t kVendorIdChars = 4;
constexpr std::array<std::u16string_view, 4> kAcceptedVendors = {u"5e21", u"5e68", u"5E21",
                                                                 u"5E68"};

std::u16string portNameOf(uint32_t number) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
        number /= 10;
    } while (number != 0);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), u'0');
    return u"USB" + digits;
}

}  // namespace

bool mayNameUsbPrinter(std::u16string_view portName) {
    if (portName.size() < 6 || !portName.starts_with(u"USB")) return false;
    return std::all_of(portName.begin() + 3, portName.end(),
                       [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool isAcceptedUsbVendor(std::u16string_view vendorId) {
    for (std::u16string_view accepted : kAcceptedVendors) {
        if (vendorId == accepted) return true;
    }
    return false;
}

std::u16string findUsbDevicePathIn(const std::vector<platform::UsbPrinterInterface>& interfaces,
                                   std::u16string_view portName) {
    for (const platform::UsbPrinterInterface& candidate : interfaces) {
        const std::u16string_view path = candidate.devicePath;
        if (path.size() < kVendorIdOffset + kVendorIdChars) continue;
        if (!isAcceptedUsbVendor(path.substr(kVendorIdOffset, kVendorIdChars))) continue;
        if (!candidate.portNumber || portNameOf(*candidate.portNumber) != portName) continue;
        // A path too long for the driver's records could not be opened through them either.
        if (path.size() > kMaxDevicePathChars) continue;
        return std::u16string(path);
    }
    return {};
}

void FindUsbDevicePath(std::u16string_view portName, std::u16string& path) {
    path.clear();
    // Listing the USB printers reads the system's device tree (sysfs, SetupAPI); a file, network
    // or parallel port could never match, and every job's settings ask.
    if (!mayNameUsbPrinter(portName)) return;
    path = findUsbDevicePathIn(platform::enumerateUsbPrinters(), portName);
}

bool GetPrinterUsbDevicePath(platform::Printer& printer, std::u16string& path) {
    path.clear();
    const auto info = printer.printerInfo();
    if (!info) return false;
    FindUsbDevicePath(info->portName, path);
    return true;
}

}  // namespace vem
