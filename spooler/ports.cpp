// Port names and targets: what a printer's port stands for, and the configured spooler ports.
#include "spooler/ports.h"

#include <charconv>
#include <system_error>

#include "platform/devices.h"
#include "platform/files.h"
#include "platform/text.h"

namespace vem::platform::host {

namespace {

// kSocketScheme is removed from socket text by its length, and a socket target with no ":PORT"
// gets kDefaultRawPort as its service.
constexpr std::string_view kSocketScheme = "socket://";
constexpr std::string_view kDefaultRawPort = "9100";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// True only for a non-empty run of ASCII digits, so "" and "+5" both fail.
bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Accepts 1 to 65535 written in plain digits. "9100" passes; "0", "65536", "" and "99999999999"
// (out of range for from_chars) fail. isDigits refuses any sign or other character.
bool validServicePort(std::string_view text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return isDigits(text) && ec == std::errc() && end == text.data() + text.size() && value >= 1 &&
           value <= 65535;
}

// "HOST", "HOST:PORT", "[v6 address]" or "[v6 address]:PORT".
std::optional<PortTarget> parseSocket(std::string_view text) {
    std::string_view rest = text.substr(kSocketScheme.size());
    std::string_view host;
    std::string_view service = kDefaultRawPort;
    if (startsWith(rest, "[")) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        // After the closing bracket only nothing or ":PORT" may follow, so "[::1]x" is refused.
        if (!rest.empty() && !startsWith(rest, ":")) return std::nullopt;
        if (!rest.empty()) service = rest.substr(1);
    } else {
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string_view::npos) service = rest.substr(colon + 1);
    }
    if (host.empty() || host.find_first_of("/[]") != std::string_view::npos ||
        !validServicePort(service)) {
        return std::nullopt;
    }
    PortTarget t;
    t.kind = PortKind::Socket;
    t.host = host;
    t.service = service;
    t.text = text;
    return t;
}

// Targets are recognised by their prefix alone. Anything else is treated as a spooler port name.
bool isTarget(std::string_view port) {
    return startsWith(port, kSocketScheme) || startsWith(port, "/");
}

// OR-ing 0x20 folds ASCII capitals to lower case, so "USB001" and "usb001" both match. At least
// one character must follow "usb", and every one of them must be a digit.
bool isUsbPortName(std::string_view port) {
    return port.size() > 3 && (port[0] | 0x20) == 'u' && (port[1] | 0x20) == 's' &&
           (port[2] | 0x20) == 'b' && isDigits(port.substr(3));
}

// A spooler port name as a file name under <root>/ports: "LPT1:" is "LPT1"; anything but
// letters, digits, '-' and '_' becomes '_', so no name can reach outside that folder.
std::string portFileName(std::string_view port) {
    // Only one trailing colon is dropped. "COM 1:" gives "COM_1", "../x" gives "___x", and ":"
    // gives "" and so "_". Each byte of a multi-byte UTF-8 character becomes its own '_'.
    if (port.ends_with(':')) port.remove_suffix(1);
    std::string name;
    for (char c : port) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        name.push_back(plain ? c : '_');
    }
    return name.empty() ? "_" : name;
}

// Fails with kErrorFileNotFound when USB discovery knows no device for the name. Otherwise it
// gives a Stream target on the device path, with the name as its text.
Status resolveUsb(std::string_view port, PortTarget& target) {
    const auto device = usbPortDevice(fromAnsi(port));
    if (!device) {
        return Status::failure(kErrorFileNotFound, __func__, "port",
                               "no such USB printer: " + std::string(port));
    }
    target = PortTarget{PortKind::Stream, *device, {}, {}, std::string(port)};
    return {};
}

// The ports table keys on name without regard to case, so at most one row matches. target is reset
// first, so a name with no row leaves it empty.
Status findConfigured(Store& store, std::string_view port, std::optional<std::string>& target) {
    target.reset();
    return store.run("SELECT target FROM ports WHERE name = ?", {port},
                     [&](const Row& row) { target = row.text(0); });
}

}  // namespace

// A variable that is unset, not wholly a number, or outside 1 to 3600000 falls back to
// kDefaultPortTimeoutMs.
int portTimeoutMs() {
    return millisecondsFromEnvironment("VEM_PORT_TIMEOUT_MS", kDefaultPortTimeoutMs);
}

std::optional<PortTarget> parsePortTarget(std::string_view text) {
    if (startsWith(text, kSocketScheme)) return parseSocket(text);
    // Any other absolute path is a target: one under /dev/ is written in place as a Stream, and
    // every other one is a File. Relative text is a name, not a target.
    if (!startsWith(text, "/")) return std::nullopt;
    PortTarget t;
    t.kind = startsWith(text, "/dev/") ? PortKind::Stream : PortKind::File;
    t.path = std::filesystem::path(text);
    t.text = text;
    return t;
}

Status checkPort(std::string_view port) {
    // A spooler port name always passes; only text shaped like a target has to parse.
    if (!isTarget(port) || parsePortTarget(port)) return {};
    return Status::failure(kErrorInvalidParameter, __func__, "port",
                           "" + std::string(port) + " is not a valid target");
}

Status resolvePort(Store& store, std::string_view port, PortTarget& target) {
    if (isTarget(port)) {
        if (Status s = checkPort(port); !s.ok()) return s;
        // checkPort has just passed for a target, which means parsePortTarget succeeded, so this
        // dereference always has a value.
        target = *parsePortTarget(port);
        return {};
    }
    // USBnnn names go to discovery before the configured table is consulted.
    if (isUsbPortName(port)) return resolveUsb(port, target);
    std::optional<std::string> configured;
    if (Status s = findConfigured(store, port, configured); !s.ok()) return s;
    // A name with no setting becomes a file under <root>/ports, whose folder is made on demand.
    // For example, "LPT1:" goes to <root>/ports/LPT1.
    if (!configured) {
        const std::filesystem::path folder = store.root() / "ports";
        createDirectoriesNative(folder);
        target = PortTarget{PortKind::File, folder / portFileName(port), {}, {}, std::string(port)};
        return {};
    }
    // One step only: a configured target is a target or a USB printer, never another name.
    if (isUsbPortName(*configured)) return resolveUsb(*configured, target);
    // A stored text that does not parse fails, naming both the port and its setting, instead of
    // being taken as a file.
    const auto parsed = parsePortTarget(*configured);
    if (!parsed) {
        return Status::failure(
            kErrorInvalidParameter, __func__, "port",
            "" + std::string(port) + " is set to " + *configured + ", which is not a valid target");
    }
    target = *parsed;
    return {};
}

Status setPortTarget(Store& store, std::string_view port, std::string_view target) {
    if (Status s = checkName(fromAnsi(port), "port name"); !s.ok()) return s;
    // A name shaped like a target is refused, since resolvePort would parse it as a target and
    // never look it up here.
    if (isTarget(port)) {
        return Status::failure(kErrorInvalidParameter, __func__, "port",
                               "" + std::string(port) + " is a target, not a port name");
    }
    // Removing a name that has no setting still succeeds, because the DELETE simply matches
    // nothing.
    if (target.empty()) {
        return store.transaction(
            [&] { return store.run("DELETE FROM ports WHERE name = ?", {port}); });
    }
    // Only USBnnn or a parseable target may be stored, never another spooler name, which keeps
    // resolvePort to a single step.
    if (!isUsbPortName(target) && !parsePortTarget(target)) {
        return Status::failure(kErrorInvalidParameter, __func__, "port",
                               "" + std::string(target) +
                                   " is not a target (socket://HOST:PORT, /dev/..., an absolute "
                                   "file path or USBnnn)");
    }
    // The upsert replaces any existing target for the name, matched without regard to case.
    return store.transaction([&] {
        return store.run(
            "INSERT INTO ports(name, target) VALUES(?, ?) "
            "ON CONFLICT(name) DO UPDATE SET target = excluded.target",
            {port, target});
    });
}

}  // namespace vem::platform::host
