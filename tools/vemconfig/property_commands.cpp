// Printer properties (Printer settings page): recording, lock, measure unit, log folder, and the
// recorded print-code files.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <iostream>

#include "platform/files.h"
#include "settings/text.h"
#include "tools/vemconfig/commands.h"
#include "ui/pages/page_strings.h"
#include "ui/pages/printer_page.h"
#include "ui/ui_strings.h"

// This is passed to `posix_spawnp` so that the viewer inherits this process's environment.
extern char** environ;

namespace vem::config {

namespace {

// It builds a fresh `PrinterPage` on each call just to read its log-folder control, so each caller
// sees the folder as the page reads it at that moment.
std::u16string logFolderOf(Session& s) {
    PrinterPage page(*s.context->printer, s.context->properties, widen(s.printerName));
    return page.controls().logFolder;
}

// Options change the page's controls, and the page is stored once at the end, so an invalid option
// returns before anything is applied.
int properties(Session& s, const Arguments& a) {
    PrinterPage page(*s.context->printer, s.context->properties, widen(s.printerName));
    PrinterPageControls& c = page.controls();
    // Both switches are handled alike. A value that is not on or off ends with a usage error.
    for (auto [name, box] :
         {std::pair{"record", &c.recordPrinterCode}, std::pair{"lock", &c.lockSettings}}) {
        if (const auto v = a.value(name)) {
            const auto on = parseSwitch(*v);
            if (!on) return usage("--" + std::string(name) + " is on or off");
            *box = *on;
        }
    }
    // The text is matched exactly against the unit control's item texts. If several items match,
    // the last match wins; the selected index is set only when one is found.
    if (const auto v = a.value("unit")) {
        const auto& items = c.unit.items;
        int found = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (narrow(items[i].text) == *v) found = int(i);
        }
        if (found < 0) return usage("--unit is mm, cm or inch");
        c.unit.selected = found;
    }
    if (const auto v = a.value("log-folder")) {
        // It rejects text of `kPathChars` bytes or more before it reaches the control.
        if (v->size() >= kPathChars) return usage("--log-folder is longer than 259 characters");
        c.logFolder = widen(*v);
    }
    // The page is applied only when the arguments carry option values; with none, the command just
    // reports.
    if (!a.values.empty() && !page.apply()) return fail("the printer did not store its properties");
    // This prints the state after any change. A unit control with no selection prints "?".
    std::cout << "record printer code: " << (c.recordPrinterCode ? "on" : "off") << "\n"
              << "lock driver settings: " << (c.lockSettings ? "on" : "off") << "\n"
              << "measure unit: " << narrow(c.unit.selection() ? c.unit.selection()->text : u"?")
              << "\nlog folder: " << narrow(c.logFolder) << "\n";
    const auto native = platform::nativePath(c.logFolder);
    // This is only a warning on stderr. The command still succeeds, and the message appears only
    // while recording is on.
    if (c.recordPrinterCode && !std::filesystem::is_directory(native)) {
        std::cerr << "vemconfig: note: the log folder " << native.string()
                  << " does not exist yet; the driver records nothing until it does\n";
    }
    return kExitOk;
}

int listFiles(Session& s, const Arguments&) {
    // Each name is printed as returned by `recordedFiles` for the current log folder.
    for (const auto& name : recordedFiles(logFolderOf(s))) std::cout << narrow(name) << '\n';
    return kExitOk;
}

// A recorded file named by the user: it must be in the list.
std::optional<std::u16string> recordedFile(Session& s, std::string_view name) {
    const std::u16string folder = logFolderOf(s);
    for (const auto& file : recordedFiles(folder)) {
        // A name must equal a listed file exactly. Only then is its full path built from the
        // folder. `fail` reports a miss, and the caller turns the nothing into `kExitFailure`.
        if (file == widen(name)) return recordedFilePath(folder, file);
    }
    fail("no recorded file " + std::string(name));
    return std::nullopt;
}

// The viewer: $VISUAL, else xdg-open, started without a shell with the path as its one
// argument, and waited for.
int viewFile(Session& s, const Arguments& a) {
    const auto path = recordedFile(s, a.positional[0]);
    if (!path) return kExitFailure;
    const char* visual = std::getenv("VISUAL");
    // An empty `$VISUAL` counts as unset.
    std::string program = visual && *visual ? visual : "xdg-open";
    std::string file = platform::nativePath(*path).string();
    // `posix_spawnp` needs a mutable, null-terminated `argv`, so the strings' own buffers are
    // used.
    char* argv[] = {program.data(), file.data(), nullptr};
    pid_t child = 0;
    // `posix_spawnp` looks up `program` through `PATH`, so a bare name such as xdg-open works.
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return fail("cannot start " + program);
    }
    int status = 0;
    // The viewer's exit status is not examined. Once the viewer has started, the command succeeds.
    waitpid(child, &status, 0);
    return kExitOk;
}

int sendFile(Session& s, const Arguments& a) {
    const auto path = recordedFile(s, a.positional[0]);
    if (!path) return kExitFailure;
    const bool sent = sendRecordedFile(*s.context->printer, *path);
    // The result is reported with the UI's own sent or failed string, and the exit status follows
    // the same result.
    std::cout << narrow(loadUiString(sent ? text_id::kFileSent : text_id::kFileSendFailed)) << '\n';
    return sent ? kExitOk : kExitFailure;
}

int deleteFile(Session& s, const Arguments& a) {
    // The name must first be among the listed files, so only a recorded file can be deleted. The
    // folder is then read again for the deletion itself.
    if (!recordedFile(s, a.positional[0])) return kExitFailure;
    return deleteRecordedFile(logFolderOf(s), widen(a.positional[0]))
               ? kExitOk
               : fail("cannot delete " + a.positional[0]);
}

int deleteAll(Session& s, const Arguments&) {
    // This prints the count that `deleteRecordedFiles` returns.
    std::cout << deleteRecordedFiles(logFolderOf(s)) << " files deleted\n";
    return kExitOk;
}

// The positional counts here are enforced by the dispatcher; `properties` and the list commands
// take none.
constexpr Command kCommands[] = {
    {"properties", "[--record on|off] [--lock on|off] [--unit mm|cm|inch] [--log-folder DIR]",
     "Shows the printer properties; with options, sets and stores them as the Printer settings\n"
     "page does. With no stored folder the default is \"C:\\Printer Log\\<printer>\" (under\n"
     "ROOT/c on Linux).",
     0, 0, properties},
    {"files", "", "Lists the recorded print-code files (*.prt) of the log folder.", 0, 0,
     listFiles},
    {"file-view", "FILE", "Opens a recorded file in $VISUAL (else xdg-open) and waits for it.", 1,
     1, viewFile},
    {"file-send", "FILE", "Sends a recorded file to the printer unchanged, as a RAW job.", 1, 1,
     sendFile},
    {"file-delete", "FILE", "Deletes a recorded file.", 1, 1, deleteFile},
    {"file-delete-all", "", "Deletes every recorded file.", 0, 0, deleteAll},
};

}  // namespace

std::span<const Command> propertyCommands() {
    return kCommands;
}

}  // namespace vem::config
