// Command-line arguments of vemspool: positional arguments and named options.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vem::spool {

// Exit statuses of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct OptionSpec {
    std::string_view name;  // "--driver"
    bool takesValue;
    bool repeats = false;  // may be given more than once ("--set")
};

struct Arguments {
    std::vector<std::string> positional;
    std::multimap<std::string, std::string, std::less<>> options;  // a flag maps to ""
    bool help = false;

    bool has(std::string_view name) const { return options.count(name) != 0; }
    // The option's (first) value, or `fallback` when it was not given.
    std::string value(std::string_view name, std::string fallback = {}) const;
    // Every value of a repeated option, in the order given.
    std::vector<std::string> values(std::string_view name) const;
};

// Parses the arguments that follow a command name. Options may come anywhere, as "--name VALUE"
// or "--name=VALUE"; "--" ends them; "--help" and "-h" ask for help. Nothing, with `error`
// set, for an unknown option, a missing value or an option given twice that does not repeat.
std::optional<Arguments> parseArguments(std::span<char* const> args,
                                        std::span<const OptionSpec> options, std::string& error);

}  // namespace vem::spool
