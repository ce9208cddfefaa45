// The Windows module entry: remember our own module handle for the resources and dialogs.
#include <windows.h>

#include "ui/ui_strings.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        vem::setUiModule(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
