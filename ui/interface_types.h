// The print system's interface-driver types (DDI user interface, common property sheets, the
// job check record) under their published names. On Windows they come from the system headers,
// completed where mingw-w64 lacks them; on Linux ui/host/interface_types.h defines them, so the
// entry points and the sheet host compile unchanged on both.
#pragma once

#ifdef _WIN32
#include "ui/win32/interface_types.h"
#else
#include "ui/host/interface_types.h"
#endif
