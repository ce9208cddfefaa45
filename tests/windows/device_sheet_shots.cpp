// Pictures of the device sheet (printer properties) as the system opens it: installs the driver
// against Wine's spooler, opens the sheet through compstui's CommonPropertySheetUIW with the
// library's DrvDevicePropertySheets, and saves each page from the screen as a BMP. It does so
// twice: with the printer's own language, and with the hand-over language, whose printers show
// the firmware group. The sheet is driven from a second thread, then cancelled.
// Usage: device_sheet_shots.exe <output folder> <name tag>
#include <windows.h>
//
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "settings/devmode.h"
#include "tests/windows/built_files.h"
#include "tests/windows/sheet_windows.h"
#include "tests/windows/ui_answers.h"
#include "ui/interface_types.h"

using namespace vem;
using namespace vem::test;

namespace {

using SheetEntry = LONG(WINAPI*)(PROPSHEETUI_INFO*, LPARAM);

std::wstring folder, tag, round;

std::wstring printerName() {
    return std::wstring(std::begin(kAnswerPrinter), std::end(kAnswerPrinter) - 1);
}

// The printer's default record with the hand-over language.
bool useHandOverLanguage(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed) || !p->pDevMode) {
        return false;
    }
    const std::size_t at = offsetof(Devmode, priv) + offsetof(PrivateDevmode, languageIndex);
    if (std::size_t(p->pDevMode->dmSize) + p->pDevMode->dmDriverExtra < at + sizeof(uint32_t)) {
        return false;
    }
    const uint32_t handOver = 0;
    std::memcpy(reinterpret_cast<BYTE*>(p->pDevMode) + at, &handOver, sizeof handOver);
    p->pSecurityDescriptor = nullptr;
    return SetPrinterW(printer, 2, info.data(), 0) != FALSE;
}

// Answers to the control values the firmware group polls, stored as printer data where no port
// component answers them: a version, a checksum and a printer checking its firmware.
void storePrinterAnswers(HANDLE printer) {
    const BYTE version[17] = {0, 0, 0, 0, 0, 'F', 'W', ' ', '1', '.', '0', '0'};
    const BYTE checksum[2] = {0x34, 0x12};
    const BYTE checking[1] = {0x05};
    SetPrinterDataW(printer, const_cast<wchar_t*>(L"vmgetcmd2"), REG_BINARY,
                    const_cast<BYTE*>(version), sizeof version);
    SetPrinterDataW(printer, const_cast<wchar_t*>(L"vmgetcmd7"), REG_BINARY,
                    const_cast<BYTE*>(checksum), sizeof checksum);
    SetPrinterDataW(printer, const_cast<wchar_t*>(L"vmgetcmd5"), REG_BINARY,
                    const_cast<BYTE*>(checking), sizeof checking);
}

// Saves the screen area of `window` as <name>-<round>-<tag>.bmp.
bool saveShot(HWND window, const std::wstring& name) {
    return saveWindow(window, folder + L"\\" + name + L"-" + round + L"-" + tag + L".bmp");
}

DWORD WINAPI driveSheet(void*) {
    HWND sheet = waitForSheet();
    if (!sheet) {
        std::fprintf(stderr, "no sheet appeared\n");
        return 1;
    }
    settle(2500);  // the status poll answers (or not) within its first second
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    const int pages = int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < pages; ++i) {
        SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
        settle();
        const std::wstring name = L"device" + std::to_wstring(i + 1);
        std::printf("%ls-%ls: %s\n", name.c_str(), round.c_str(),
                    saveShot(sheet, name) ? "saved" : "failed");
    }
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return 0;
}

bool showSheet(HANDLE printer, SheetEntry sheets) {
    using CommonSheet = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
    HMODULE compstui = LoadLibraryW(L"compstui.dll");
    auto* common = compstui ? reinterpret_cast<CommonSheet>(reinterpret_cast<void*>(
                                  GetProcAddress(compstui, "CommonPropertySheetUIW")))
                            : nullptr;
    std::wstring name = printerName();
    DEVICEPROPERTYHEADER header{sizeof header, 0, printer, name.data()};
    HANDLE driver = CreateThread(nullptr, 0, driveSheet, nullptr, 0, nullptr);
    DWORD result = 0;
    LONG shown =
        common ? common(nullptr, reinterpret_cast<PFNPROPSHEETUI>(sheets), LPARAM(&header), &result)
               : -1;
    std::printf("CommonPropertySheetUIW returned %ld\n", long(shown));
    WaitForSingleObject(driver, 60000);
    DWORD driven = 1;
    GetExitCodeThread(driver, &driven);
    CloseHandle(driver);
    return driven == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (const int status =
            startSheetProgram(argc, 2, "device_sheet_shots <output folder> <name tag>"))
        return status;
    folder = argv[1];
    tag = argv[2];
    std::wstring name = printerName();
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HMODULE ui = LoadLibraryW(builtUiDll().c_str());
    auto sheets = ui ? reinterpret_cast<SheetEntry>(
                           reinterpret_cast<void*>(GetProcAddress(ui, "DrvDevicePropertySheets")))
                     : nullptr;
    if (!sheets || !OpenPrinterW(name.data(), &printer, &access)) {
        std::fprintf(stderr, "the printer or the library could not be opened\n");
        return 1;
    }
    round = L"own";
    bool ok = showSheet(printer, sheets);
    round = L"handover";
    storePrinterAnswers(printer);
    if (!useHandOverLanguage(printer)) {
        std::fprintf(stderr, "the printer's record could not be changed\n");
        ok = false;
    } else {
        ok = showSheet(printer, sheets) && ok;
    }
    ClosePrinter(printer);
    FreeLibrary(ui);
    return ok ? 0 : 1;
}
