// The IEEE 1284 identification of a USB printer on Linux.
#include <fcntl.h>
#include <sys/ioctl.h>

#include <cstring>

#include "platform/devices.h"
#include "platform/files.h"
#include "platform/host/descriptor.h"
#include "platform/host/usb_sysfs.h"

namespace vem::platform {

namespace {

// The usblp driver's request for the identification; it answers with two big-endian length bytes
// (counting themselves) before the text.
constexpr unsigned long lpiocGetDeviceId(unsigned length) {
    // The length is encoded into the request, so the driver copies at most that many bytes.
    return _IOC(_IOC_READ, 'P', 1, length);
}

// Caps the text at kDeviceIdBytes and ends it at the first zero byte: "MFG:X;\0junk" gives
// "MFG:X;".
std::string cutAtZero(const char* bytes, std::size_t size) {
    size = std::min(size, kDeviceIdBytes);
    const void* zero = std::memchr(bytes, 0, size);
    return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : size);
}

std::optional<std::string> fromAttribute(const host::SysfsUsbPrinter& printer) {
    auto bytes = readWholeFile(printer.interfaceDir / "ieee1284_id", kDeviceIdBytes);
    // A missing or empty attribute gives nothing, which sends queryDeviceId on to the device node.
    if (!bytes || bytes->empty()) return std::nullopt;
    std::string text = cutAtZero(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::optional<std::string> fromNode(const host::SysfsUsbPrinter& printer) {
    // Opened non-blocking so the open does not wait on the device; the descriptor is closed on
    // every return.
    const host::Descriptor fd(
        ::open(host::usbPrinterNode(printer.minor).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) return std::nullopt;
    char buffer[kDeviceIdBytes] = {};
    if (::ioctl(fd.get(), lpiocGetDeviceId(sizeof buffer), buffer) < 0) return std::nullopt;
    const std::size_t length =
        (static_cast<unsigned char>(buffer[0]) << 8) | static_cast<unsigned char>(buffer[1]);
    // Header bytes 0x00 0x1A give 26, leaving 24 bytes of text. A larger length is clipped to the
    // buffer, and one below 2 cannot cover the header.
    if (length < 2) return std::nullopt;
    return cutAtZero(buffer + 2, std::min(length, sizeof buffer) - 2);
}

}  // namespace

// Scans sysfs afresh on each call and matches the device path exactly as scanUsbPrinters built it.
// The node is asked only when the attribute gives nothing.
std::optional<std::string> queryDeviceId(std::u16string_view devicePath) {
    for (const host::SysfsUsbPrinter& printer : host::scanUsbPrinters()) {
        if (printer.devicePath != devicePath) continue;
        if (auto text = fromAttribute(printer)) return text;
        return fromNode(printer);
    }
    return std::nullopt;
}

}  // namespace vem::platform
