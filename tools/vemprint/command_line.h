// The command line of vemprint: which printer, which files, and how the job is set up.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/record_fields.h"

namespace vem::print {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// How a page meets the surface: fitted into the paper (in both directions on paper of a fixed
// length, to its width on continuous paper), scaled to the paper's width, or pixel for pixel at
// the top left.
enum class Fit { Page, Width, None };

struct PrintOptions {
    std::optional<std::string> root;
    std::string printer;  // empty when -p is not given: main chooses the default printer
    std::vector<FieldChange> changes;  // in the order given; a later one wins
    std::vector<std::string> notes;    // how lengths given with a unit were rounded
    std::optional<std::string> paper;  // --paper: a stock name or a size
    bool listSettings = false;         // --list-settings: show the job's settings, print nothing
    std::optional<std::string> devmodeFile;
    Fit fit = Fit::Page;
    std::optional<std::string> title;
    std::optional<std::string> preview;  // --preview OUT.png: a picture of what was printed
    std::vector<std::string> files;
    bool help = false;
};

// Parses the arguments after the program name. Options take their value as the next argument or
// after "="; "--" ends the options; "-" is standard input. Nothing, with `error` set, for an
// unknown or repeated option (only --set repeats), a missing value, a bad --set or -n, or no file
// (files are not needed with --list-settings).
std::optional<PrintOptions> parseCommandLine(std::span<char* const> args, std::string& error);

// The text --help prints.
const char* usageText();

}  // namespace vem::print
