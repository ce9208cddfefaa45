// vemconfig's command dispatch: global options, the command tables, help.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "tools/vemconfig/commands.h"
#include "tools/vemconfig/vemconfig.h"

namespace vem::config {

namespace {

constexpr const char* kUsage =
    "usage: vemconfig [--root DIR] -p PRINTER [--devmode FILE] COMMAND [ARGS]\n"
    "       vemconfig --help | COMMAND --help\n";

// This order sets both the order of the help listing and the lookup order, so if names were
// repeated, the earliest group would win.
std::vector<std::span<const Command>> groups() {
    return {stockCommands(), preferenceCommands(), propertyCommands(), firmwareCommands(),
            previewCommands()};
}

// It searches the tables linearly and returns nothing for an unknown name.
const Command* findCommand(std::string_view name) {
    for (auto group : groups()) {
        for (const Command& c : group) {
            if (c.name == name) return &c;
        }
    }
    return nullptr;
}

void describe(const Command& c) {
    std::cout << "vemconfig -p PRINTER " << c.name << (c.synopsis.empty() ? "" : " ") << c.synopsis
              << "\n  ";
    // Each newline in the help text is followed by two spaces, so that continuation lines line up
    // under the first.
    for (char ch : c.help) std::cout << (ch == '\n' ? std::string("\n  ") : std::string(1, ch));
    std::cout << "\n";
}

int help() {
    std::cout << kUsage << "\nCommands:\n";
    for (auto group : groups()) {
        for (const Command& c : group) std::cout << "  " << c.name << ' ' << c.synopsis << '\n';
    }
    // It always exits with `kExitOk`.
    std::cout << "\nThe print system is the one in --root DIR, else $VEM_ROOT, else\n"
                 "${XDG_DATA_HOME:-$HOME/.local/share}/vem. Exit status: 0 done, 1 failed,\n"
                 "2 usage error.\n";
    return kExitOk;
}

}  // namespace

int runVemconfig(std::vector<std::string> args) {
    // This is the set of option names that are flags, with `help` added so that `--help` is
    // accepted both alone and after a command.
    std::set<std::string, std::less<>> flagNames(std::begin(kFlagNames), std::end(kFlagNames));
    flagNames.insert("help");
    std::string printer;
    // Global options come first; -p is the only short one.
    std::vector<std::string> rest;
    // `-p` and `--root` are taken out wherever they appear. If either is the last argument with no
    // value after it, it is left in `rest`.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-p" && i + 1 < args.size()) {
            printer = args[++i];
        } else if (args[i] == "--root" && i + 1 < args.size()) {
            // The platform layer finds the print system (and reopens printers) through it.
            setenv("VEM_ROOT", args[++i].c_str(), 1);
        } else {
            rest.push_back(args[i]);
        }
    }
    const auto parsed = parseArguments(rest, flagNames);
    if (!parsed) return kExitUsage;
    Arguments a = *parsed;
    // Without a command, only `--help` succeeds.
    if (a.positional.empty()) return a.flag("help") ? help() : usage("no command");
    const Command* command = findCommand(a.positional[0]);
    if (!command) return usage("unknown command " + a.positional[0]);
    // Help for a command is given before the positional and printer checks, so `COMMAND --help`
    // works without `-p`.
    if (a.flag("help")) {
        describe(*command);
        return kExitOk;
    }
    // The command name is dropped, so that `positional[0]` is the command's first argument in
    // every handler.
    a.positional.erase(a.positional.begin());
    if (a.positional.size() < command->minPositional ||
        a.positional.size() > command->maxPositional) {
        return usage(std::string(command->name) + " takes " + std::string(command->synopsis));
    }
    // The printer is required only once the command and its arguments are known to be valid.
    if (printer.empty()) return usage("no printer (-p PRINTER)");
    std::optional<std::filesystem::path> devmode;
    if (const auto v = a.value("devmode")) devmode = std::string(*v);
    auto session = openSession(printer, devmode);
    // `openSession` has already reported why it failed.
    if (!session) return kExitFailure;
    return command->run(*session, a);
}

}  // namespace vem::config
