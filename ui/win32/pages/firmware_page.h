// The firmware update group of the device sheet's Printer Settings page: the printer's status
// poll, the check of an update file and the transfer on a thread of its own.
#pragma once

#include <windows.h>

#include <memory>

namespace vem {
struct SheetContext;
}

namespace vem::win32 {

class FirmwarePanel;
struct FirmwarePanelDeleter {
    void operator()(FirmwarePanel* panel) const;
};
using FirmwarePanelPtr = std::unique_ptr<FirmwarePanel, FirmwarePanelDeleter>;

// Shows the group when the printer's language is the one whose printers take firmware updates,
// and then starts the status poll; the status line stays either way.
FirmwarePanelPtr startFirmwarePanel(HWND dialog, SheetContext& context);

// Handles the group's buttons, the poll timer and the transfer's messages; false for any other
// message.
bool firmwareMessage(FirmwarePanel& panel, UINT message, WPARAM wParam, LPARAM lParam);

// Stops the poll when the page goes away. A transfer still running goes on by itself.
void stopFirmwarePanel(FirmwarePanel& panel);

}  // namespace vem::win32
