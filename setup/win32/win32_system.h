// What the setup program asks of Windows beyond the installation services: language, version
// and architecture, USB printers, serial ports, message boxes, the test page and the printer's
// properties.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "setup/usb_ports.h"
#include "setup/windows_names.h"

namespace vem::setup {

std::wstring wide(std::string_view utf8Text);

// GetUserDefaultUILanguage.
uint16_t userUiLanguage();

// The version name (RtlGetVersion, and the product branding on version 10) and the name of the
// machine's processor architecture (GetNativeSystemInfo, so a 32-bit program on a 64-bit system
// says "x64").
DetectedWindows DetectWindows();

// The listed vendors' USB printers of the system.
std::vector<FoundUsbPrinter> systemUsbPrinters(bool skipOffline);

// Starts a thread that writes the ticket straight to the printer's device.
void SendPortTicket(const std::u16string& devicePath, std::string ticketUtf8);

// HARDWARE\DEVICEMAP\SERIALCOMM; false when the key cannot be opened.
bool SnapshotSerialPorts(SerialPortSnapshot& snapshot);
// The "PortName" of each instance of the virtual serial port device; false without the device key.
bool ListVirtualComPortNames(std::vector<std::string>& names);

// A message box with an OK button, or Yes/No (true for Yes).
void showMessage(HWND owner, std::string_view text);
bool askYesNo(HWND owner, std::string_view text);

// The test page on the printer through GDI: the text, the logo, the printer name and the time.
void PrintTestPage(const std::string& printerName, std::string_view text, HBITMAP logo);

// Starts the system's printer settings for the printer ("rundll32.exe printui.dll,PrintUIEntry
// /p /n "<name>"").
void startPrinterProperties(const std::string& printerName);

}  // namespace vem::setup
