// What the print system keeps its store in or loads code from must be the user's own (or the
// system's) and changeable by nobody else; otherwise another user could plant a store or a
// library there and have it run with our rights.
#pragma once

#include <filesystem>

#include "spooler/store.h"

namespace vem::platform::host {

// A folder owned by the user the process runs as or by root, and writable by neither its group
// nor others. Fails with kErrorAccessDenied, naming the path and the reason.
Status checkPrivateFolder(const std::filesystem::path& folder);

// The same for a file, which must also be a regular file and not a symbolic link.
Status checkPrivateFile(const std::filesystem::path& file);

}  // namespace vem::platform::host
