// The settings record a job hands the driver, as vemprint builds it: the printer's default record
// or a record file, the paper of --paper, and the --set changes checked against the printer; and
// what the driver will make of it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "settings/device_data.h"
#include "settings/devmode.h"
#include "tools/vemprint/command_line.h"

namespace vem::print {

struct JobSettings {
    std::vector<uint8_t> record;
    // --paper gave a width alone: the job may make the paper as long as its pages.
    bool lengthFree = false;
    std::vector<std::string> notes;  // how lengths were rounded, for the user
};

// `data` is the printer's device description, read once for the whole job (nullptr when it cannot
// be read): reading it means parsing the model database.
//
// kExitOk with `settings` filled; kExitUsage, with `error` set, for a paper or a value the printer
// does not take; kExitFailure for a record file that cannot be read.
int buildJobSettings(platform::Printer& printer, const DeviceData* data,
                     const PrintOptions& options, JobSettings& settings, std::string& error);

// The settings the driver builds out of `record` for the printer at the start of a job (the same
// construction the rendering library runs); nothing without a device description.
std::optional<Devmode> driverSettings(platform::Printer& printer, const DeviceData* data,
                                      std::span<const uint8_t> record);

// "the watermark FILE could not be read: REASON" when the settings print a watermark that cannot
// be loaded; empty otherwise.
std::string watermarkProblem(const Devmode& settings);

// " (languageIndex N is no printer language the driver writes)" when the record asks for one
// outside the languages; empty otherwise.
std::string languageHint(std::span<const uint8_t> record);

// Each line on standard error after "vemprint: ".
void sayNotes(std::span<const std::string> notes);

}  // namespace vem::print
