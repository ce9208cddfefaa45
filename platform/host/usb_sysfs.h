// USB printers as sysfs shows them, shared by the Linux discovery and identification code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vem::platform::host {

struct SysfsUsbPrinter {
    unsigned minor = 0;                  // N of lpN
    std::filesystem::path interfaceDir;  // the USB interface usblp is bound to
    std::string vendorId;                // four lower-case hex digits
    std::string productId;
    std::string instance;  // serial number or bus path, see platform/devices.h
    std::u16string devicePath;
};

// The usblp printers under $VEM_SYSFS_ROOT, ordered by minor.
std::vector<SysfsUsbPrinter> scanUsbPrinters();

// $VEM_DEV_ROOT/usb/lpN.
std::filesystem::path usbPrinterNode(unsigned minor);

}  // namespace vem::platform::host
