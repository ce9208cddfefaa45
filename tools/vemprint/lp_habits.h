// What vemprint takes over from lp's habits: the printer when -p is missing, standard input as a
// document, and -n for copies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/vemprint/command_line.h"

namespace vem::print {

// The printer a job goes to when -p is missing: $PRINTER, else $LPDEST, else the default printer of
// the print system under `root`. Nothing, with `error` set, when none of these names one.
std::optional<std::string> defaultPrinter(const std::filesystem::path& root, std::string& error);

// Standard input as a document: every file named "-" is read (once, up to the document size limit)
// into a file of its own in a private temporary folder, which the returned object removes again.
class StandardInput {
  public:
    StandardInput() = default;
    ~StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    // Replaces "-" in `options.files` by the file standard input was read into, and titles the job
    // "standard input" when no title is given. False, with `error` set, when it cannot be read.
    bool take(PrintOptions& options, std::string& error);

  private:
    std::filesystem::path folder_;
};

}  // namespace vem::print
