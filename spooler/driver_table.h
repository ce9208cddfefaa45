// Driver registrations of the host print system.
#pragma once

#include <optional>
#include <string_view>

#include "platform/printer.h"
#include "spooler/store.h"

namespace vem::platform::host {

// Registers a driver for its environment (empty: the host's), replacing an earlier registration
// of the same name there. The files it names, by bare name or full path, must already be in the
// environment's driver directory; the registration keeps their bare names.
Status registerDriver(Store& store, const DriverInfo& driver);

// The driver of that name, registered for the host environment or else for any, with the full
// paths of its files in `driver`; nothing there when no such driver is registered.
Status findDriver(Store& store, std::u16string_view name, std::optional<DriverInfo>& driver);

}  // namespace vem::platform::host
