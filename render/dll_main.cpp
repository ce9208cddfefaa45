// The Windows module entry: remember our own module handle for the resources.
#include <windows.h>

#include "render/driver_module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        vem::setDriverModule(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
