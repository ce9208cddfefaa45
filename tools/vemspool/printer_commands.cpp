// vemspool commands on printers: add-printer, printers, delete-printer, set-default, set-port.
#include <cstdio>

#include "platform/text.h"
#include "spooler/host_printer.h"
#include "spooler/interface_library.h"
#include "spooler/ports.h"
#include "spooler/printer_table.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

namespace {

namespace fs = std::filesystem;
using platform::fromAnsi;
using platform::toAnsi;

// What the setup program gives its printers: a local printer of RAW documents.
constexpr uint32_t kPrinterAttributeLocal = 0x40;

// The port argument is made absolute before any check, so the stored port name and the success
// message both use the absolute form. Both options are tested first, so a missing one is a usage
// error before any name is checked.
int addPrinter(const Arguments& args, const fs::path& root) {
    if (!args.has("--driver") || !args.has("--port")) {
        return usageError("--driver and --port are needed");
    }
    const std::string port = absoluteTarget(args.value("--port"));
    const auto name = nameArgument(args.positional[0], "the printer name");
    // Each name check runs only if the one before it passed; otherwise the empty optional is
    // passed along. The single test below then catches a failure at any step, and only the first
    // failing check runs.
    const auto driver = name ? nameArgument(args.value("--driver"), "the driver name") : name;
    const auto portName = driver ? nameArgument(port, "the port") : driver;
    if (!portName) return kExitFailure;
    // Only this command opens the store with CreateIfMissing; the other commands here open it with
    // the default mode.
    auto store = openStore(root, platform::host::StoreOpening::CreateIfMissing);
    if (!store) return kExitFailure;
    platform::PrinterInfo printer;
    printer.name = *name;
    printer.driverName = *driver;
    printer.portName = *portName;
    // Every printer added here gets the same processor, data type and attributes; only name,
    // driver and port come from the arguments.
    printer.printProcessor = u"winprint";
    printer.dataType = u"RAW";
    printer.attributes = kPrinterAttributeLocal;
    if (auto s = platform::host::addPrinterAndInitialize(*store, printer); !s.ok()) {
        return report(s);
    }
    // Prints the argument as given, not the converted name.
    std::printf("printer %s added on %s\n", args.positional[0].c_str(), port.c_str());
    return kExitOk;
}

// Prints one tab-separated line per record, with each text field converted to ANSI and passed
// through printable. A fourth column appears only for the default printer. An empty list prints
// nothing and still exits with success.
int listPrinters(const Arguments&, const fs::path& root) {
    auto store = openStore(root);
    if (!store) return kExitFailure;
    std::vector<platform::host::PrinterRecord> printers;
    if (auto s = platform::host::listPrinters(*store, printers); !s.ok()) return report(s);
    for (const auto& p : printers) {
        std::printf("%s\t%s\t%s%s\n", printable(toAnsi(p.info.name)).c_str(),
                    printable(toAnsi(p.info.driverName)).c_str(),
                    printable(toAnsi(p.info.portName)).c_str(), p.isDefault ? "\tdefault" : "");
    }
    return kExitOk;
}

int deletePrinter(const Arguments& args, const fs::path& root) {
    // The name is checked before the store is opened, so a bad name fails without touching the
    // store.
    const auto name = nameArgument(args.positional[0], "the printer name");
    if (!name) return kExitFailure;
    auto store = openStore(root);
    if (!store) return kExitFailure;
    return report(platform::host::removePrinter(*store, *name));
}

int setDefault(const Arguments& args, const fs::path& root) {
    const auto name = nameArgument(args.positional[0], "the printer name");
    if (!name) return kExitFailure;
    auto store = openStore(root);
    if (!store) return kExitFailure;
    return report(platform::host::makeDefaultPrinter(*store, *name));
}

int setPort(const Arguments& args, const fs::path& root) {
    // TARGET is optional: with only PORT it stays empty, and the empty string goes to
    // setPortTarget, which the help text describes as sending the port back to its file under
    // ROOT/ports.
    const std::string target =
        args.positional.size() > 1 ? absoluteTarget(args.positional[1]) : std::string();
    // An empty target skips its name check. The port name itself is passed on as given, not
    // converted.
    if (!nameArgument(args.positional[0], "the port name") ||
        (!target.empty() && !nameArgument(target, "the target"))) {
        return kExitFailure;
    }
    auto store = openStore(root);
    if (!store) return kExitFailure;
    return report(platform::host::setPortTarget(*store, args.positional[0], target));
}

int holdMismatched(const Arguments& args, const fs::path& root) {
    const std::string& setting = args.positional[1];
    // Only the exact words "on" and "off" are accepted. This is checked before the name, so a bad
    // setting is a usage error even when the name is bad too.
    if (setting != "on" && setting != "off") return usageError("say on or off");
    const auto name = nameArgument(args.positional[0], "the printer name");
    if (!name) return kExitFailure;
    auto store = openStore(root);
    if (!store) return kExitFailure;
    const uint32_t bit = platform::host::kPrinterAttributeEnableDevq;
    // For on, the bit goes in the first mask and the second mask is 0; for off, the masks swap. No
    // other attribute bit is named.
    return report(platform::host::changePrinterAttributes(*store, *name, setting == "on" ? bit : 0,
                                                          setting == "on" ? 0 : bit));
}

// Both options take a value.
constexpr OptionSpec kAddOptions[] = {{"--driver", true}, {"--port", true}};

// Each entry gives the name, usage, help, options, least and most positional arguments, and
// handler. Handlers read positional[0] and positional[1] without a size check, so these counts
// must cover every index a handler reads. set-port allows 1 to 2, which is why setPort tests the
// size itself.
constexpr Command kCommands[] = {
    {"add-printer", "PRINTER --driver NAME --port PORT",
     "Adds a printer that uses the installed driver NAME and prints to PORT:\n"
     "  socket://HOST[:PORT]  raw TCP (port 9100 when none is given)\n"
     "  /dev/...              a device such as /dev/usb/lp0 or /dev/ttyUSB0\n"
     "  a file path           replaced whole by each job (relative paths are made absolute)\n"
     "  USB001, USB002, ...   the USB printer of that port number\n"
     "  LPT1:, COM1, ...      the target set with set-port, else a file under ROOT/ports",
     kAddOptions, 1, 1, addPrinter},
    {"printers",
     "",
     "Lists the printers, one a line: name, driver, port and \"default\" for the default one,\n"
     "separated by tabs.",
     {},
     0,
     0,
     listPrinters},
    {"delete-printer",
     "PRINTER",
     "Deletes a printer with its data values and its jobs.",
     {},
     1,
     1,
     deletePrinter},
    {"set-default", "PRINTER", "Makes PRINTER the default printer.", {}, 1, 1, setDefault},
    {"hold-mismatched",
     "PRINTER on|off",
     "With on, every document is first checked by the printer's driver (DevQueryPrintEx), and a\n"
     "document it refuses, such as one for a paper that is not loaded, is held with its bytes and\n"
     "the driver's reason until it is released or cancelled (see jobs, release, cancel).",
     {},
     2,
     2,
     holdMismatched},
    {"set-port",
     "PORT [TARGET]",
     "Sends what is printed on the port name PORT (such as LPT1:) to TARGET: socket://HOST:PORT,\n"
     "a device, a file path or USBnnn. Without TARGET the port goes back to its file under\n"
     "ROOT/ports.",
     {},
     1,
     2,
     setPort},
};

}  // namespace

std::span<const Command> printerCommands() {
    return kCommands;
}

}  // namespace vem::spool
