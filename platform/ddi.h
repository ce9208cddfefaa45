// The printer graphics driver interface (DDI) types and constants the rendering library uses.
//
// On Windows they come from <winddi.h>. On Linux the host print system defines them itself in
// platform/host/ddi_types.h, with the published names and layouts, so that entry-point code
// compiles unchanged on both.
#pragma once

#ifdef _WIN32
#include "platform/win32/ddi_types.h"
#else
#include "platform/host/ddi_types.h"
#endif
