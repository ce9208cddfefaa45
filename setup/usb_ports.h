// Which USB printers the setup program offers, the port names it gives them, and the ticket it
// prints on each to show its port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"

namespace vem::setup {

// True when characters 8 to 15 of the device path (after "\\?\usb#") name a listed chip vendor,
// compared without regard to case.
bool IsListedUsbVendor(std::u16string_view devicePath);

// "USB%03d" of the whole port number: USB003, USB012, USB100. The driver looks its printer up by
// the same form, so a printer on port 100 and above keeps a name that finds its device.
std::string usbPortName(uint32_t portNumber);

// The Windows versions whose USB printer ports are taken as they are, without the off-line check.
bool skipOfflineCheck(std::string_view versionName);

struct FoundUsbPrinter {
    std::u16string devicePath;
    uint32_t portNumber = 0;
};

// The listed vendors' printers among the interfaces, in their order. Without `skipOffline`, a
// printer whose port number reads 0 in its low byte is off line and left out; one without a
// port number always is. `debug` receives the reasons.
std::vector<FoundUsbPrinter> scanUsbPrinters(
    const std::vector<platform::UsbPrinterInterface>& interfaces, bool skipOffline,
    void (*debug)(std::string_view) = nullptr);

// The port name of the first printer the scan finds.
std::optional<std::string> FindFirstUsbPrinterPort(
    const std::vector<platform::UsbPrinterInterface>& interfaces, bool skipOffline);

// The ticket bytes for one port: the box text, 20 line feeds and the paper cut GS V 1.
std::string portTicket(uint32_t portNumber, uint16_t uiLanguage);

// The message of "Check USB Port": the header and one line per printer, or the not-found text.
std::string usbPortListText(const std::vector<FoundUsbPrinter>& printers, uint16_t uiLanguage);

// The serial ports the system lists (value name, port name), before and after the virtual serial
// port driver was installed.
using SerialPortSnapshot = std::vector<std::pair<std::string, std::string>>;

// "The created COM port is:COM7;" for every port the driver added that belongs to one of the
// virtual port devices; nothing when the driver added no port.
std::optional<std::string> createdComPortsText(const SerialPortSnapshot& before,
                                               const SerialPortSnapshot& after,
                                               const std::vector<std::string>& virtualPortNames,
                                               uint16_t uiLanguage);

}  // namespace vem::setup
