// vemconfig's command line: a command, its positional arguments and its "--name value" options.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vem::config {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> values;  // --name value
    std::set<std::string, std::less<>> flags;                // --name

    std::optional<std::string_view> value(std::string_view name) const;
    bool flag(std::string_view name) const { return flags.contains(name); }
};

// Splits `args`; `flagNames` are the options that take no value. Nothing, after reporting the
// problem, for an option without its value.
std::optional<Arguments> parseArguments(const std::vector<std::string>& args,
                                        const std::set<std::string, std::less<>>& flagNames);

// One line on standard error; the status to exit with.
int fail(std::string_view message);
int usage(std::string_view message);

// "on"/"off" (also 1/0, yes/no); nothing for anything else.
std::optional<bool> parseSwitch(std::string_view text);
// A whole number within [low, high]; nothing otherwise.
std::optional<long> parseNumber(std::string_view text, long low, long high);

}  // namespace vem::config
