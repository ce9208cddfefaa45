// Windows: the DDI types are the system's own.
#pragma once

#include <windows.h>
// <winddi.h> names DirectDraw types through ddrawint.h and d3dnthal.h, which are not shipped with
// mingw-w64 on Debian; platform/win32/include holds opaque stand-ins for them.
#include <winddi.h>
