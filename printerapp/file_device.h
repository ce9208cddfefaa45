// A file device for tests and for keeping a job's bytes: prnfile:///PATH, replaced by each job,
// or prnfile:///FOLDER, a file of its own for each job. (PAPPL keeps "file" for itself.)
#pragma once

#include <pappl/pappl.h>

namespace vem::printerapp {

inline constexpr const char* kFileScheme = "prnfile";

// Registers the scheme with the framework; after its own schemes are in its list.
void addFileDevice();

}  // namespace vem::printerapp
