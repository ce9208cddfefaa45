// Removing what the setup program installed on the host print system.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "setup/install_core.h"

namespace vem::setup {

// Removes the printers that use the driver, the driver's registration in both environments, and
// the package files from the driver directories once no model of the setup program is registered
// any more. Each thing removed is one line in `done`; false, with `error`, when the store fails.
bool uninstallModel(const std::filesystem::path& root, std::string_view driverName,
                    const DriverFileNames& files, std::vector<std::string>& done,
                    std::string& error);

}  // namespace vem::setup
