// Parsing of vemspool's command arguments.
#include "tools/vemspool/command_line.h"

#include <algorithm>

namespace vem::spool {

std::string Arguments::value(std::string_view name, std::string fallback) const {
    const auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

std::vector<std::string> Arguments::values(std::string_view name) const {
    std::vector<std::string> out;
    // equal_range yields every value of the name; emplace puts an equal key after those already
    // there, so this is the order given on the command line.
    const auto [first, last] = options.equal_range(name);
    for (auto it = first; it != last; ++it) out.push_back(it->second);
    return out;
}

std::optional<Arguments> parseArguments(std::span<char* const> args,
                                        std::span<const OptionSpec> options, std::string& error) {
    Arguments out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // An empty argument, a lone "-" and anything not starting with '-' are positional; after
        // "--" every argument is positional, "--help" included.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            out.positional.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The help flags are matched before the spec lookup, so no command has to list them;
        // "--help=x" is not matched here and falls to the lookup.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        // The split is at the first '=': "--set=a=b" gives the name "--set" and the value "a=b".
        // Without '=', the name is the whole argument.
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto known = std::find_if(options.begin(), options.end(),
                                        [&](const OptionSpec& o) { return o.name == name; });
        if (known == options.end()) {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
        // has() runs before this occurrence is stored, so only a second occurrence of a
        // non-repeating option is refused.
        if (out.has(name) && !known->repeats) {
            error = std::string(name) + " is given twice";
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string_view::npos) {
            if (!known->takesValue) {
                error = std::string(name) + " takes no value";
                return std::nullopt;
            }
            value = arg.substr(equals + 1);
        } else if (known->takesValue) {
            // The next argument is taken as the value even when it starts with '-': "--driver --x"
            // gives the value "--x".
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        // A flag is stored with an empty value, so has() finds it and value() returns "".
        out.options.emplace(name, std::move(value));
    }
    return out;
}

}  // namespace vem::spool
