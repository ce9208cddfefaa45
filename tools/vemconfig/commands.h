// The commands of vemconfig, each a function over an open session and its arguments.
#pragma once

#include <span>
#include <string_view>

#include "tools/vemconfig/options.h"
#include "tools/vemconfig/session.h"

namespace vem::config {

struct Command {
    std::string_view name;
    std::string_view synopsis;
    std::string_view help;
    std::size_t minPositional;
    std::size_t maxPositional;
    int (*run)(Session& session, const Arguments& args);
};

std::span<const Command> stockCommands();
std::span<const Command> preferenceCommands();
std::span<const Command> propertyCommands();
std::span<const Command> firmwareCommands();
std::span<const Command> previewCommands();

// The options that take no value, over all commands.
inline constexpr std::string_view kFlagNames[] = {"force", "original"};

}  // namespace vem::config
