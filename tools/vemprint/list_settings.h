// --list-settings: every field of the settings record with its value as a job on the printer gets
// it, its unit, range, value names and meaning.
#pragma once

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "settings/device_data.h"
#include "settings/devmode.h"
#include "tools/vemprint/print_job.h"

namespace vem::print {

// The table for `settings`, with the printer's own ranges from `data`.
std::string settingsTable(const Devmode& settings, const DeviceData& data);

// Opens the printer, builds the job's settings from the options as a job would (--devmode, --paper,
// --set) and writes the table to `out`; nothing is printed.
JobOutcome listSettings(const PrintOptions& options, const std::filesystem::path& root,
                        std::FILE* out);

}  // namespace vem::print
