// The commands of vemspool and what they share: the table entry of a command, and the way a
// command reports a failure.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "spooler/host_printer.h"
#include "spooler/store.h"
#include "tools/vemspool/command_line.h"

namespace vem::spool {

struct Command {
    std::string_view name;
    std::string_view synopsis;  // the arguments, as in "PRINTER VALUE [--raw]"
    std::string_view help;      // what it does, one or more lines
    std::span<const OptionSpec> options;
    std::size_t minPositional;
    std::size_t maxPositional;
    // Runs the command on the print system under `root`; returns the exit status.
    int (*run)(const Arguments& args, const std::filesystem::path& root);
};

// The command tables of each group, in the order the overall help lists them.
std::span<const Command> driverCommands();
std::span<const Command> printerCommands();
std::span<const Command> dataCommands();
std::span<const Command> jobCommands();
std::span<const Command> capabilityCommands();
std::span<const Command> settingsCommands();
std::span<const Command> previewCommands();
std::span<const Command> statusCommands();

// Reports a failure as one line on standard error; returns kExitFailure.
int fail(std::string_view message);
// Reports a usage error of the running command; returns kExitUsage.
int usageError(std::string_view message);

// The store under root, or nothing after reporting why. Only the commands that set up a print
// system pass CreateIfMissing.
std::unique_ptr<platform::host::Store> openStore(
    const std::filesystem::path& root,
    platform::host::StoreOpening opening = platform::host::StoreOpening::Existing);
// The printer of that name, or nothing after reporting why.
std::unique_ptr<platform::host::HostPrinter> openNamedPrinter(const std::filesystem::path& root,
                                                              std::string_view name);
// The UTF-16 form of a name from the command line (`what`: "the printer name"); nothing, after
// reporting why, when it is not valid UTF-8 or not a valid name.
std::optional<std::u16string> nameArgument(std::string_view text, std::string_view what);

// Reports the status when it failed: kExitOk or kExitFailure.
int report(const platform::host::Status& status);

// Control characters of stored texts shown as '?', so one record stays one line.
std::string printable(std::string_view text);

// A port or target as the user typed it, with a relative file path made absolute: the store is
// used from any folder.
std::string absoluteTarget(std::string_view port);

}  // namespace vem::spool
