// The install configuration dialog (dialog 135): the user's choices, "Install Now", "Check USB
// Port" and the timers of the serial port installer and the USB check.
#pragma once

#include <windows.h>

#include <string>

namespace vem::setup {

struct ConfigDialogResult {
    bool ok = false;  // ended with OK: open the properties of `printerName`
    int32_t installMode = 1;
    std::string printerName;
};

ConfigDialogResult runConfigDialog(HINSTANCE instance, HWND owner);

}  // namespace vem::setup
