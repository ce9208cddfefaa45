// What the Windows programs that open the property sheets share: the driver installed against
// Wine's spooler, and finding the windows a sheet shows.
#pragma once

#include <windows.h>

#include <string>

namespace vem::test {

// Copies the built driver files into the spooler's driver folder, adds the answer printer on
// LPT1: and sends it the printer event that makes its first paper list. Empty on success,
// otherwise what failed.
std::string installAnswerDriver();

// A visible dialog window of this process other than `except`, waited for up to 20 s.
HWND waitForDialog(HWND except);

// The property sheet (the dialog with tabs), waited for; nullptr when none appears.
HWND waitForSheet();

// Time for posted messages, timers and drawing to be done.
void settle(DWORD milliseconds = 1500);

// Checks that the program has its `arguments` and that the build has the interface library,
// then installs the driver. The program's exit status when it cannot go on (after saying why on
// standard error), else 0.
int startSheetProgram(int argc, int arguments, const char* usage);

// Saves the screen area of `window` as a 24-bit BMP file.
bool saveWindow(HWND window, const std::wstring& path);

}  // namespace vem::test
