// USB device identification: finding the USB printer behind a printer's port, reading its IEEE
// 1284 identification, and letting its model and command set correct the document's printer
// language and feed offset.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "settings/devmode.h"

namespace vem {

namespace platform {
class Printer;
}

// The most characters a device path, and each of the model and command set texts, may have.
inline constexpr std::size_t kMaxDevicePathChars = 259;
inline constexpr std::size_t kMaxDeviceIdFieldChars = 31;

struct DeviceId {
    std::string model;       // the "MDL:" value, at most 31 characters
    std::string commandSet;  // the "CMD:" value, at most 31 characters
    std::string raw;         // the whole identification text, at most 1024 bytes
};

// False when no USB printer can be behind the port: only "USB" and at least three digits (the
// form of the names below) can name one.
bool mayNameUsbPrinter(std::u16string_view portName);

// Vendor ids of the printers this driver identifies, as they appear after "vid_" in a device path.
bool isAcceptedUsbVendor(std::u16string_view vendorId);

// The device path of the first interface of an accepted vendor whose port number formats to
// exactly `portName` ("USB%.3d", case-sensitive); empty when there is none.
std::u16string findUsbDevicePathIn(const std::vector<platform::UsbPrinterInterface>& interfaces,
                                   std::u16string_view portName);

// The same over the system's present USB printers; `path` is cleared first.
void FindUsbDevicePath(std::u16string_view portName, std::u16string& path);

// The device path for the printer's port; false only when the printer's information cannot be
// read (a port without a matching device gives true and an empty path).
bool GetPrinterUsbDevicePath(platform::Printer& printer, std::u16string& path);

// Takes the model and command set out of an identification text: the text after "MDL:" (and
// "CMD:") up to the next ';'. False when either marker or its ';' is missing.
bool parseDeviceId(std::string_view text, DeviceId& id);

// Asks the device for its identification and parses it.
bool ReadDeviceId(std::u16string_view devicePath, DeviceId& id);

// What an identification means for the settings: command set "VML" selects VML, any other leaves
// no room for VML; the four special models switch between ESC/POS and TSPL by command set "CPE".
void applyDeviceId(const DeviceId& id, PrivateDevmode& settings);

// The last step of building document settings: identify the USB printer behind the printer's port
// and apply what it says. Any failure leaves the settings as they are.
void ApplyUsbDeviceId(platform::Printer& printer, Devmode& settings);

}  // namespace vem
