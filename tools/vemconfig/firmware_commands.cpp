// Firmware: the printer's firmware status, the check of an update file against the printer, and
// the update with a progress bar.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "settings/text.h"
#include "spooler/host_printer.h"
#include "tools/vemconfig/commands.h"
#include "tools/vemconfig/firmware_port.h"
#include "ui/firmware/firmware.h"
#include "ui/pages/page_strings.h"
#include "ui/ui_strings.h"

namespace vem::config {

namespace {

using platform::host::PortTarget;

// The printer's port as the host print system resolves it from the printer's port name; nothing
// when the printer is not a host printer, has no printer information, or its port does not
// resolve.
std::optional<PortTarget> printerPort(Session& s) {
    auto* host = dynamic_cast<platform::host::HostPrinter*>(s.context->printer.get());
    const auto info = s.context->printer->printerInfo();
    PortTarget target;
    if (!host || !info) return std::nullopt;
    if (!platform::host::resolvePort(host->store(), narrow(info->portName), target).ok()) {
        return std::nullopt;
    }
    return target;
}

// Control values go over the printer's own port when it has one that carries them; a file port or
// an unresolved port falls back to a channel through the printer object itself.
std::unique_ptr<ControlChannel> controlOf(Session& s) {
    const auto target = printerPort(s);
    if (target) {
        if (auto port = portControlChannel(*target)) return port;
    }
    return std::make_unique<PrinterControlChannel>(*s.context->printer);
}

// The model an update file must name is the device name held in the session's settings record.
std::string modelName(Session& s) {
    return narrow(textView(s.context->settings.dm.dmDeviceName));
}

// Reads at most kFirmwareHeaderBytes from the start of the file, trimmed to what gcount reports: a
// shorter file yields only what it holds, and an unreadable one an empty vector.
std::vector<uint8_t> fileHead(const std::string& path) {
    std::vector<uint8_t> head(kFirmwareHeaderBytes);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(std::size_t(file.gcount()));
    return head;
}

// Checks the file as the page's Browse does; true when "Update firmware" would be enabled.
bool checkFile(Session& s, const Arguments& a, FirmwareGroup& group) {
    // The command table requires exactly one positional argument for check and update, so the
    // first is always present.
    const std::string& path = a.positional[0];
    if (!std::ifstream(path, std::ios::binary)) {
        fail("Open file failed.");
        return false;
    }
    // The callback answers the group's question with whether --force was given; if the question
    // was asked and the update still stays disabled, the mismatch text is shown with a hint.
    bool asked = false;
    group.fileChosen(widen(path), fileHead(path), modelName(s), [&] {
        asked = true;
        return a.flag("force");
    });
    std::cout << "model in file: " << group.fileModel << "\nupdate version: " << group.fileVersion
              << "\nupdate CRC: " << group.fileChecksum << '\n';
    if (asked && !group.updateEnabled) {
        std::cerr << "vemconfig: " << narrow(loadUiString(text_id::kFirmwareMismatch))
                  << " (give --force)\n";
    }
    return group.updateEnabled;
}

int status(Session& s, const Arguments&) {
    auto control = controlOf(s);
    FirmwareGroup group;
    // One poll through the chosen channel fills the group's status line and its installed version
    // and checksum, which are then printed.
    group.pollDone(pollPrinter(*control, true, true));
    std::cout << "status: " << narrow(group.statusLine)
              << "\nfirmware version: " << group.installedVersion
              << "\nCRC: " << group.installedChecksum << '\n';
    return kExitOk;
}

int check(Session& s, const Arguments& a) {
    FirmwareGroup group;
    return checkFile(s, a, group) ? kExitOk : kExitFailure;
}

// The mode switches wait seconds for the printer; VEM_FIRMWARE_WAIT_PERCENT scales the waits
// (stand-in printers answer at once).
void sleepFor(int milliseconds) {
    // Without the variable the waits run in full. Text that atoi cannot read counts as 0, and a
    // negative percent is raised to 0; both give no wait. For example, 2000 ms at 50 sleeps 1000
    // ms.
    int percent = 100;
    if (const char* p = std::getenv("VEM_FIRMWARE_WAIT_PERCENT")) percent = std::atoi(p);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(milliseconds * std::max(percent, 0) / 100));
}

void drawBar(int percent) {
    // Forty columns: 37% fills 37 * 40 / 100 = 14 of them with '#' and 26 with spaces, and the
    // carriage return redraws the bar on the same line of standard error.
    const int filled = percent * 40 / 100;
    std::cerr << "\r[" << std::string(filled, '#') << std::string(40 - filled, ' ') << "] "
              << percent << "%" << std::flush;
}

int update(Session& s, const Arguments& a) {
    FirmwareGroup group;
    if (!checkFile(s, a, group)) return kExitFailure;
    auto control = controlOf(s);
    const auto target = printerPort(s);
    TransferPlan plan{widen(a.positional[0]), control.get(),
                      [&]() -> std::unique_ptr<FirmwareDevice> {
                          return target ? openFirmwareDevice(*target) : nullptr;
                      },
                      sleepFor};
    TransferEvents events{[&](int st) { group.started(st); },
                          [&](int p) {
                              // Redraws only when the percentage changes, and does so before the
                              // group records the new value.
                              if (p != group.progress) drawBar(p);
                              group.progressed(p);
                          },
                          [&](int st) { group.finished(st); }, [&](int st) { group.failed(st); }};
    runFirmwareTransfer(plan, events);
    // Ends the bar's line so that the status line starts on its own.
    if (group.progress > 0) std::cerr << '\n';
    std::cout << narrow(group.statusLine) << '\n';
    // The exit status follows the group's polling state, as the transfer's events leave it.
    return group.polling ? kExitOk : kExitFailure;
}

constexpr Command kCommands[] = {
    {"firmware-status", "", "Shows the printer's status, firmware version and checksum.", 0, 0,
     status},
    {"firmware-check", "FILE [--force]",
     "Checks an update file's header against the printer (exit 0 when it may be sent; a model\n"
     "that does not name the printer needs --force).",
     1, 1, check},
    {"firmware-update", "FILE [--force]",
     "Checks the file, switches the printer into update mode, sends the file to its device in\n"
     "1024-byte pieces with a progress bar, and switches it back.",
     1, 1, update},
};

}  // namespace

std::span<const Command> firmwareCommands() {
    return kCommands;
}

}  // namespace vem::config
