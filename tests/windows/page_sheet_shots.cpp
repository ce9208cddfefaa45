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

// Saves the screen area of `window` as a 24-bit BMP.
bool saveWindow(HWND window, const std::wstring& name) {
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    const DWORD stride = (DWORD(width) * 3 + 3) & ~3u;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + stride * DWORD(height);
    bool written = false;
    if (FILE* out = _wfopen((folder + L"\\" + name + L".bmp").c_str(), L"wb")) {
        written = fwrite(&file, sizeof file, 1, out) == 1 &&
                  fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                  fwrite(bits, stride * DWORD(height), 1, out) == 1;
        fclose(out);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written;
}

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
        std::printf("%ls: %s\n", name.c_str(), saveWindow(sheet, name) ? "saved" : "failed");
        if (i != 0) continue;
        // The first page's Edit Paper dialog, opened for the selected stock.
        HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(kEditStockButton, BN_CLICKED),
                     LPARAM(GetDlgItem(page, kEditStockButton)));
        if (HWND dialog = waitForDialog(sheet)) {
            settle();
            const std::wstring editName = L"edit-paper-" + tag;
            std::printf("%ls: %s\n", editName.c_str(),
                        saveWindow(dialog, editName) ? "saved" : "failed");
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            settle();
        }
    }
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: page_sheet_shots <output folder> <name tag>\n");
        return 2;
    }
    folder = argv[1];
    tag = argv[2];
    if (builtUiDll().empty()) {
        std::fprintf(stderr, "the interface library is not part of this build\n");
        return 2;
    }
    if (const std::string failure = installAnswerDriver(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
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
