// Pictures of the document sheet as applications open it: installs the driver against Wine's
// spooler, opens the sheet through DocumentPropertiesW with DM_IN_PROMPT, and saves each page
// (and the Edit Paper dialog) from the screen as a BMP. The sheet is driven from a second thread
// through the property-sheet messages, then cancelled.
// Usage: page_sheet_shots.exe <output folder> <name tag>
#include <windows.h>
//
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/windows/built_files.h"
#include "tests/windows/sheet_windows.h"
#include "tests/windows/ui_answers.h"

using namespace vem;
using namespace vem::test;

namespace {

constexpr int kEditStockButton = 1009;

std::wstring wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::wstring folder;
std::wstring tag;

DWORD WINAPI driveSheet(void*) {
    HWND sheet = waitForSheet();
    if (!sheet) {
        std::fprintf(stderr, "no sheet appeared\n");
        return 1;
    }
    settle();
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    const int pages = tabs ? int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 1;
    for (int i = 0; i < pages; ++i) {
        SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
        settle();
        const std::wstring name = L"page" + std::to_wstring(i + 1) + L"-" + tag;
        std::printf("%ls: %s\n", name.c_str(),
                    saveWindow(sheet, folder + L"\\" + name + L".bmp") ? "saved" : "failed");
        if (i != 0) continue;
        // The first page's Edit Paper dialog, opened for the selected stock.
        HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(kEditStockButton, BN_CLICKED),
                     LPARAM(GetDlgItem(page, kEditStockButton)));
        if (HWND dialog = waitForDialog(sheet)) {
            settle();
            const std::wstring editName = L"edit-paper-" + tag;
            std::printf(
                "%ls: %s\n", editName.c_str(),
                saveWindow(dialog, folder + L"\\" + editName + L".bmp") ? "saved" : "failed");
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            settle();
        }
    }
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (const int status =
            startSheetProgram(argc, 2, "page_sheet_shots <output folder> <name tag>"))
        return status;
    folder = argv[1];
    tag = argv[2];
    std::wstring name = wide(kAnswerPrinter);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "OpenPrinterW failed\n");
        return 1;
    }
    const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
    std::vector<BYTE> record(size > 0 ? size_t(size) : 4096);
    HANDLE driver = CreateThread(nullptr, 0, driveSheet, nullptr, 0, nullptr);
    const LONG shown = DocumentPropertiesW(nullptr, printer, name.data(),
                                           reinterpret_cast<DEVMODEW*>(record.data()), nullptr,
                                           DM_IN_PROMPT | DM_OUT_BUFFER);
    std::printf("DocumentPropertiesW returned %ld\n", long(shown));
    WaitForSingleObject(driver, 60000);
    DWORD driven = 1;
    GetExitCodeThread(driver, &driven);
    CloseHandle(driver);
    ClosePrinter(printer);
    return driven == 0 && shown >= 0 ? 0 : 1;
}
