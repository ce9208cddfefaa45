// Parsing vemconfig's command line.
#include "tools/vemconfig/options.h"

#include <charconv>
#include <iostream>

namespace vem::config {

std::optional<std::string_view> Arguments::value(std::string_view name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return std::string_view(it->second);
}

// Arguments that do not start with "--", and "--" itself, are positional. A known flag takes no
// value. Any other option takes the next argument as its value, even one starting with "--", and a
// repeated option keeps its last value. For example, f.bin --force --devmode d.bin gives
// positional f.bin, the flag force and devmode = d.bin.
std::optional<Arguments> parseArguments(const std::vector<std::string>& args,
                                        const std::set<std::string, std::less<>>& flagNames) {
    Arguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!a.starts_with("--") || a == "--") {
            out.positional.push_back(a);
            continue;
        }
        const std::string name = a.substr(2);
        if (flagNames.contains(name)) {
            out.flags.insert(name);
        } else if (i + 1 < args.size()) {
            out.values[name] = args[++i];
        } else {
            usage("option --" + name + " needs a value");
            return std::nullopt;
        }
    }
    return out;
}

int fail(std::string_view message) {
    std::cerr << "vemconfig: " << message << '\n';
    return kExitFailure;
}

int usage(std::string_view message) {
    std::cerr << "vemconfig: " << message << " (see vemconfig --help)\n";
    return kExitUsage;
}

std::optional<bool> parseSwitch(std::string_view text) {
    if (text == "on" || text == "1" || text == "yes") return true;
    if (text == "off" || text == "0" || text == "no") return false;
    return std::nullopt;
}

// The whole text must be a decimal number. A leading '-' is read, but '+', spaces, trailing
// characters as in "12x", or a number beyond the range of long all fail. Both bounds are
// inclusive.
std::optional<long> parseNumber(std::string_view text, long low, long high) {
    long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) {
        return std::nullopt;
    }
    return v;
}

}  // namespace vem::config
