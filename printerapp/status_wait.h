// Printer status between jobs: paper out, cover open, paused and errors as the printer's state
// reasons, and jobs that wait while the printer cannot print.
#pragma once

#include <pappl/pappl.h>

#include "printerapp/driver_models.h"

namespace vem::printerapp {

// Before a job's data goes out: a printer on a device that talks back (a socket, USB) is asked in
// its language; while it says its paper is out, its cover is open or it is paused, the job waits.
// It goes on when the printer is ready or stops answering. A printer that does not answer (or
// answers garbage) is not asked again for a while, longer each time. False when the job was
// cancelled while it waited.
bool waitUntilReady(pappl_job_t* job, pappl_device_t* device, Language language);

}  // namespace vem::printerapp
