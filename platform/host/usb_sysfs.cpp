// USB printer discovery on Linux: the usblp devices in sysfs, and the USBnnn port rule.
#include "platform/host/usb_sysfs.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

#include "platform/devices.h"
#include "platform/files.h"
#include "platform/text.h"

namespace vem::platform {

namespace fs = std::filesystem;

namespace host {

namespace {

// Attribute reads are capped at 256 bytes. A serial or bus path longer than 64 characters cannot
// go into a device path.
constexpr std::size_t kMaxAttributeBytes = 256;
constexpr std::size_t kMaxSerialChars = 64;
// Appended unchanged as the last part of every device path.
constexpr std::string_view kUsbPrinterClass = "{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";

// An empty variable counts as unset, so the fallback root applies.
fs::path rootFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return fs::path(value && *value ? value : fallback);
}

// A sysfs attribute without its trailing line end; empty when missing or unreadable.
std::string readAttribute(const fs::path& file) {
    auto bytes = readWholeFile(file, kMaxAttributeBytes);
    if (!bytes) return {};
    std::string text(bytes->begin(), bytes->end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Needs exactly four lower-case hex digits. "04B8" or "4b8" is rejected, and that drops the whole
// printer in describe.
bool isHexId(const std::string& id) {
    return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Only letters, digits, '-', '_' and '.' pass, so no separator or '#' can enter the device path.
// An empty text fails.
bool isPathSafe(const std::string& text) {
    return !text.empty() && text.size() <= kMaxSerialChars &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '-' || c == '_' || c == '.';
           });
}

// "lpN" gives N.
std::optional<unsigned> minorOf(const std::string& name) {
    // The name must be three to six characters long, so one to four digits. "lp0" gives 0 and
    // "lp007" gives 7, while "lp" and "lpx" give nothing.
    if (name.size() < 3 || name.size() > 6 || name.compare(0, 2, "lp") != 0) return std::nullopt;
    unsigned minor = 0;
    for (std::size_t i = 2; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        minor = minor * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return minor;
}

struct Found {
    SysfsUsbPrinter printer;
    std::string serial;
    std::string busPath;
};

std::optional<Found> describe(const fs::directory_entry& entry) {
    const auto minor = minorOf(entry.path().filename().string());
    if (!minor) return std::nullopt;
    std::error_code ec;
    // canonical follows the device link to the real interface folder; a broken link drops the
    // entry.
    const fs::path interfaceDir = fs::canonical(entry.path() / "device", ec);
    if (ec) return std::nullopt;
    // usblp binds to an interface; the USB device that carries the ids is its parent.
    const fs::path deviceDir = interfaceDir.parent_path();
    Found found;
    found.printer.minor = *minor;
    found.printer.interfaceDir = interfaceDir;
    found.printer.vendorId = readAttribute(deviceDir / "idVendor");
    found.printer.productId = readAttribute(deviceDir / "idProduct");
    if (!isHexId(found.printer.vendorId) || !isHexId(found.printer.productId)) return std::nullopt;
    // A missing serial reads as empty, which isPathSafe rejects, so that printer takes its bus
    // path.
    found.serial = readAttribute(deviceDir / "serial");
    found.busPath = deviceDir.filename().string();
    if (!isPathSafe(found.busPath)) return std::nullopt;
    return found;
}

// Serial numbers identify a printer across re-plugging, but cheap printers often share one; a
// shared or unusable serial gives way to the bus path, which is unique while plugged in.
void assignInstances(std::vector<Found>& found) {
    // Counts over all printers before choosing, so order does not matter. Two 04b8/0005 printers
    // that both report serial "0000" each take their bus path.
    std::map<std::string, int> uses;
    auto key = [](const Found& f) {
        return f.printer.vendorId + f.printer.productId + "#" + f.serial;
    };
    for (const Found& f : found) ++uses[key(f)];
    for (Found& f : found) {
        const bool serialUsable = isPathSafe(f.serial) && uses[key(f)] == 1;
        f.printer.instance = serialUsable ? f.serial : f.busPath;
        const std::string path = "\\\\?\\usb#vid_" + f.printer.vendorId + "&pid_" +
                                 f.printer.productId + "#" + f.printer.instance + "#" +
                                 std::string(kUsbPrinterClass);
        f.printer.devicePath = fromAnsi(path);
    }
}

}  // namespace

std::vector<SysfsUsbPrinter> scanUsbPrinters() {
    const fs::path classDir = rootFromEnvironment("VEM_SYSFS_ROOT", "/sys") / "class/usbmisc";
    std::vector<Found> found;
    std::error_code ec;
    // A missing or unreadable class folder ends the loop with no printers rather than throwing.
    for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto printer = describe(*it)) found.push_back(std::move(*printer));
    }
    assignInstances(found);
    std::vector<SysfsUsbPrinter> printers;
    for (Found& f : found) printers.push_back(std::move(f.printer));
    // Sorting gives a stable order whatever order the directory listing has.
    std::sort(printers.begin(), printers.end(),
              [](const auto& a, const auto& b) { return a.minor < b.minor; });
    return printers;
}

fs::path usbPrinterNode(unsigned minor) {
    return rootFromEnvironment("VEM_DEV_ROOT", "/dev") / "usb" / ("lp" + std::to_string(minor));
}

}  // namespace host

namespace {

// "USB001" gives 1. Only the form the port rule writes is accepted: "USB" and at least three
// digits, no needless leading zeros beyond those, and a number of at least 1.
std::optional<uint32_t> portNumberOf(std::u16string_view portName) {
    if (portName.size() < 6 || portName.size() > 8 || portName.substr(0, 3) != u"USB") {
        return std::nullopt;
    }
    uint32_t number = 0;
    for (char16_t c : portName.substr(3)) {
        if (c < u'0' || c > u'9') return std::nullopt;
        number = number * 10 + static_cast<uint32_t>(c - u'0');
    }
    std::string canonical = std::to_string(number);
    if (canonical.size() < 3) canonical.insert(0, 3 - canonical.size(), '0');
    // Rebuilding the name rejects any other spelling. "USB001" gives 1 and "USB1000" gives 1000,
    // but "USB0001" rebuilds as "USB001" and fails. "USB000" fails on the zero.
    if (number == 0 || fromAnsi("USB" + canonical) != portName) return std::nullopt;
    return number;
}

}  // namespace

std::vector<UsbPrinterInterface> enumerateUsbPrinters() {
    std::vector<UsbPrinterInterface> interfaces;
    for (const host::SysfsUsbPrinter& p : host::scanUsbPrinters()) {
        // The port number is the minor plus one, so lp0 gets port 1, written as USB001.
        interfaces.push_back({p.devicePath, p.minor + 1});
    }
    return interfaces;
}

// Rescans on every call and maps port N back to lp(N-1).
std::optional<fs::path> usbPortDevice(std::u16string_view portName) {
    const auto number = portNumberOf(portName);
    if (!number) return std::nullopt;
    for (const host::SysfsUsbPrinter& p : host::scanUsbPrinters()) {
        if (p.minor + 1 == *number) return host::usbPrinterNode(p.minor);
    }
    return std::nullopt;
}

}  // namespace vem::platform
