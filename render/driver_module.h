// The module handle of the rendering library, whose resources hold the model database.
#pragma once

namespace vem {

// Set once when the library is loaded (Windows); nullptr on Linux, where the database is
// embedded.
void* driverModule();
void setDriverModule(void* module);

}  // namespace vem
