// Ctrl-C and SIGTERM cancel the job the way a user cancels it in a print queue: the driver sees
// the cancel flag of its surface (EngCheckAbort) and stops, and the job is not delivered; a
// delivery under way stops within a fraction of a second, its job cancelled and its bytes kept.
#pragma once

#include <atomic>

namespace vem::print {

// Installs the handlers; from then on a signal sets `flag` (null: only remembered).
void watchCancelSignals(std::atomic<bool>* flag);
// Whether a cancel signal has arrived.
bool cancelRequested();

}  // namespace vem::print
