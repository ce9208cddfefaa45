// The test page on Linux: one page drawn by the host engine and rendered by the printer's
// installed driver, the way an application's page reaches it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vem::setup {

// Prints the test page on the printer of the host print system under `root`. False, with `error`
// set, when the printer, its driver or a step of the job fails.
bool printTestPageJob(const std::filesystem::path& root, const std::string& printerName,
                      uint16_t uiLanguage, std::string& error);

}  // namespace vem::setup
