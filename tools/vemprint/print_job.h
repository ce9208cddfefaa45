// A whole job: the printer and its driver, the settings record, the documents, and the driver
// interface called in the published order from the first page to delivery at the port.
#pragma once

#include <filesystem>
#include <string>

#include "tools/vemprint/command_line.h"

namespace vem::print {

struct JobOutcome {
    int exitStatus = kExitOk;
    std::string message;  // why it failed; empty on success
    std::string notice;   // something the user should know about a job that printed
};

// What the process does after the job: vemprint ends with it, and leaves the driver's library
// loaded for the end of the process to unload with everything else; a process that goes on to
// other jobs unloads it.
enum class AfterJob { ProcessGoesOn, ProcessEnds };

// Prints the files on the printer of the print system under `root`. kExitOk only when the job
// reached the port; otherwise kExitFailure with one line that says what failed.
JobOutcome printJob(const PrintOptions& options, const std::filesystem::path& root,
                    AfterJob after = AfterJob::ProcessGoesOn);

}  // namespace vem::print
