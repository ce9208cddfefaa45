// vemspool: administers the host print system: drivers, printers, printer data and jobs.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

namespace {

// Built once on the first call; the group order sets both the listing order and the lookup order,
// so for a name listed twice the first entry wins.
const std::vector<Command>& allCommands() {
    static const std::vector<Command> all = [] {
        std::vector<Command> list;
        for (auto group :
             {driverCommands(), printerCommands(), dataCommands(), jobCommands(),
              capabilityCommands(), settingsCommands(), previewCommands(), statusCommands()}) {
            list.insert(list.end(), group.begin(), group.end());
        }
        return list;
    }();
    return all;
}

// "name synopsis", or the name alone for a command without arguments.
std::string commandLine(const Command& c) {
    std::string line(c.name);
    // An empty synopsis leaves the name alone, with no trailing space.
    if (!c.synopsis.empty()) line += " " + std::string(c.synopsis);
    return line;
}

void printOverview() {
    std::printf(
        "usage: vemspool [--root DIR] COMMAND [ARGUMENTS]\n"
        "Administers the host print system under DIR (default $VEM_ROOT, else\n"
        "${XDG_DATA_HOME:-$HOME/.local/share}/vem). Only install-driver and add-printer set up\n"
        "a print system where there is none; other commands fail on such a DIR.\n\ncommands:\n");
    for (const Command& c : allCommands()) std::printf("  %s\n", commandLine(c).c_str());
    std::printf(
        "\nenvironment: VEM_ROOT (the root without --root), VEM_PORT_TIMEOUT_MS (how long a port\n"
        "may take nothing before its job fails, default 30000), VEM_STORE_TIMEOUT_MS (how long a\n"
        "store locked by another process is waited for, default 5000), VEM_DEBUG (trace output).\n"
        "\n'vemspool COMMAND --help' tells more about a command.\n");
}

void printCommandHelp(const Command& c) {
    // %.*s is used because the help text is a string_view and may not end in a NUL.
    std::printf("usage: vemspool [--root DIR] %s\n\n%.*s\n", commandLine(c).c_str(),
                int(c.help.size()), c.help.data());
}

// Name of the command being run, set by runCommand; while it is empty usageError prints the
// general form.
std::string_view g_command = "";

int runCommand(const Command& command, std::span<char* const> rest) {
    g_command = command.name;
    std::string error;
    // Options are parsed against the command's own specs, and a parse error is a usage error
    // carrying the parser's message.
    const auto args = parseArguments(rest, command.options, error);
    if (!args) return usageError(error);
    // --help is handled before the count checks, so "COMMAND --help" works without the command's
    // arguments.
    if (args->help) {
        printCommandHelp(command);
        return kExitOk;
    }
    // The counts are enforced here, which lets every handler index positional up to minPositional
    // - 1 without checking.
    if (args->positional.size() < command.minPositional) return usageError("missing arguments");
    if (args->positional.size() > command.maxPositional) {
        return usageError("too many arguments");
    }
    // The root is read here, after run has set VEM_ROOT from any --root.
    return command.run(*args, platform::hostRoot());
}

int run(int argc, char** argv) {
    // Skips the program name; an argc of 0 gives an empty span.
    std::span<char* const> args(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    // Only options before the command name are global; the loop stops at the first word not
    // starting with '-', or after "--".
    while (!args.empty() && std::string_view(args[0]).starts_with("-")) {
        const std::string_view option = args[0];
        if (option == "--") {
            args = args.subspan(1);
            break;
        }
        if (option == "--help" || option == "-h") {
            printOverview();
            return kExitOk;
        }
        std::string root;
        // "--root" with nothing after it matches neither branch and is reported as an unknown
        // option.
        if (option == "--root" && args.size() >= 2) {
            root = args[1];
            args = args.subspan(2);
        } else if (option.starts_with("--root=")) {
            // Drops the 7 characters of "--root=".
            root = option.substr(7);
            args = args.subspan(1);
        } else {
            return usageError("unknown option " + std::string(option));
        }
        // "--root=" with nothing after it leaves the root empty.
        if (root.empty()) return usageError("--root needs a folder");
        // Everything of the print system finds its root through VEM_ROOT.
        setenv("VEM_ROOT", std::filesystem::absolute(root).c_str(), 1);
    }
    if (args.empty()) return usageError("no command given");
    for (const Command& c : allCommands()) {
        // Compares the string_view name with the C string; the first match runs with the rest of
        // the arguments.
        if (c.name == args[0]) return runCommand(c, args.subspan(1));
    }
    return usageError("unknown command " + std::string(args[0]));
}

}  // namespace

// Once a command is running, the message names it and points to that command's own --help.
int usageError(std::string_view message) {
    if (g_command.empty()) {
        std::fprintf(stderr, "vemspool: %.*s (see vemspool --help)\n", int(message.size()),
                     message.data());
    } else {
        std::fprintf(stderr, "vemspool %.*s: %.*s (see vemspool %.*s --help)\n",
                     int(g_command.size()), g_command.data(), int(message.size()), message.data(),
                     int(g_command.size()), g_command.data());
    }
    // Usage errors exit with kExitUsage, a code apart from kExitFailure.
    return kExitUsage;
}

int fail(std::string_view message) {
    std::fprintf(stderr, "vemspool: %.*s\n", int(message.size()), message.data());
    return kExitFailure;
}

}  // namespace vem::spool

// An exception escaping any command becomes a failure exit with a message rather than an abnormal
// end.
int main(int argc, char** argv) {
    try {
        return vem::spool::run(argc, argv);
    } catch (const std::exception& e) {
        return vem::spool::fail(std::string("unexpected failure: ") + e.what());
    } catch (...) {
        return vem::spool::fail("unexpected failure");
    }
}
