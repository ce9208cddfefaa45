// USB printer port discovery for the setup program over the platform's USB printer list.
#include "setup/usb_ports.h"

#include <array>

#include "setup/setup_texts.h"

namespace vem::setup {

namespace {

// Vendor-id fields as they appear in a USB device path. They are compared ignoring case, so
// "vid_1FC9" also matches a lowercase path.
constexpr std::array<std::string_view, 6> kListedVendors = {"vid_067b", "vid_0416", "vid_1cbe",
                                                            "vid_0483", "vid_0471", "vid_1FC9"};

char16_t lower(char16_t c) {
    // Only ASCII A to Z is folded; any other unit is compared as it is.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool equalsIgnoringCase(std::u16string_view text, std::string_view ascii) {
    if (text.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each byte of the ASCII side is widened to one UTF-16 unit; the listed vendors are all
        // ASCII.
        if (lower(text[i]) != lower(static_cast<char16_t>(ascii[i]))) return false;
    }
    return true;
}

}  // namespace

bool IsListedUsbVendor(std::u16string_view devicePath) {
    // A shorter path cannot hold the 8-character prefix plus the 8-character vendor field.
    if (devicePath.size() < 16) return false;
    const std::u16string_view vendor = devicePath.substr(8, 8);
    for (std::string_view listed : kListedVendors) {
        if (equalsIgnoringCase(vendor, listed)) return true;
    }
    return false;
}

std::string usbPortName(uint32_t portNumber) {
    // Pads to at least three digits: 7 gives USB007 and 123 gives USB123.
    return formatText("USB%03u", static_cast<unsigned>(portNumber));
}

bool skipOfflineCheck(std::string_view versionName) {
    return versionName == "Windows 8" || versionName == "Windows 8.1" ||
           versionName == "Windows 10" || versionName == "Windows 10.1";
}

std::vector<FoundUsbPrinter> scanUsbPrinters(
    const std::vector<platform::UsbPrinterInterface>& interfaces, bool skipOffline,
    void (*debug)(std::string_view)) {
    auto say = [&](std::string_view line) {
        if (debug) debug(line);
    };
    std::vector<FoundUsbPrinter> found;
    for (const platform::UsbPrinterInterface& usb : interfaces) {
        // Interfaces from unlisted vendors are dropped without a debug line.
        if (!IsListedUsbVendor(usb.devicePath)) continue;
        if (!usb.portNumber) {
            say("read regkey failed");
            continue;
        }
        // Only the low byte is tested: port 0x100 counts as off line, while port 0x101 does not.
        if (!skipOffline && (*usb.portNumber & 0xFF) == 0) {
            say("print is off-line");
            continue;
        }
        say(formatText("USB00%u", static_cast<unsigned>(*usb.portNumber)));
        found.push_back({usb.devicePath, *usb.portNumber});
    }
    return found;
}

std::optional<std::string> FindFirstUsbPrinterPort(
    const std::vector<platform::UsbPrinterInterface>& interfaces, bool skipOffline) {
    const auto found = scanUsbPrinters(interfaces, skipOffline);
    if (found.empty()) return std::nullopt;
    return usbPortName(found.front().portNumber);
}

std::string portTicket(uint32_t portNumber, uint16_t uiLanguage) {
    std::string ticket =
        formatText(textsFor(uiLanguage).ticketBox.data(), '*', static_cast<int>(portNumber), '*');
    ticket.append(20, '\n');
    // GS V 1, the paper cut, comes after the line feeds.
    ticket += "\x1d\x56\x01";
    return ticket;
}

std::string usbPortListText(const std::vector<FoundUsbPrinter>& printers, uint16_t uiLanguage) {
    const SetupTexts& texts = textsFor(uiLanguage);
    if (printers.empty()) return std::string(texts.usbNone);
    std::string text(texts.usbHeader);
    for (const FoundUsbPrinter& p : printers) {
        // For example, ports 3 and 12 give the lines "\tUSB003 ;" and "\tUSB012 ;" after the
        // header.
        text += formatText("\tUSB%03u ;\r\n", static_cast<unsigned>(p.portNumber));
    }
    return text;
}

std::optional<std::string> createdComPortsText(const SerialPortSnapshot& before,
                                               const SerialPortSnapshot& after,
                                               const std::vector<std::string>& virtualPortNames,
                                               uint16_t uiLanguage) {
    // If the snapshot has no new entry, no port counts as created, even if existing entries
    // changed.
    if (after.size() <= before.size()) return std::nullopt;
    std::string text(textsFor(uiLanguage).comCreated);
    // Only entries past the old count are taken as new, which holds while the list keeps old ports
    // first. A new port whose name is not among the virtual ports is left out, so the text can be
    // the header alone.
    for (std::size_t i = before.size(); i < after.size(); ++i) {
        for (const std::string& name : virtualPortNames) {
            if (after[i].second == name) text += name + ";";
        }
    }
    return text;
}

}  // namespace vem::setup
