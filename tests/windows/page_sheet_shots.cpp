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
#include "tests/windows/ui_answers.h"
#include "ui/interface_types.h"

using namespace vem;
using namespace vem::test;

namespace {

constexpr DWORD kPrinterEventInitialize = 3;  // PRINTER_EVENT_INITIALIZE
constexpr int kEditStockButton = 1009;

std::wstring wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::wstring folder;
std::wstring tag;

std::string install() {
    wchar_t drivers[MAX_PATH * 2] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(drivers),
                                    sizeof drivers, &needed)) {
        return "GetPrinterDriverDirectoryW failed";
    }
    const std::wstring to = drivers;
    if (!CopyFileW(builtRenderDll().c_str(), (to + L"\\vemrend6.dll").c_str(), FALSE) ||
        !CopyFileW(builtUiDll().c_str(), (to + L"\\vemrend6ui.dll").c_str(), FALSE) ||
        !CopyFileW(builtDeviceData().c_str(), (to + L"\\vemrend6.dat").c_str(), FALSE)) {
        return "copying the driver files failed";
    }
    std::string failure =
        addAnswerPrinter(u"vemrend6.dll", u"vemrend6.dat", u"vemrend6ui.dll", u"LPT1:");
    if (!failure.empty()) return failure;
    // Wine's spooler sends no printer event after adding a printer; the first paper list comes
    // from it on Windows.
    HMODULE ui = LoadLibraryW(builtUiDll().c_str());
    auto* event = ui ? reinterpret_cast<BOOL APIENTRY (*)(LPWSTR, INT, DWORD, LPARAM)>(
                           reinterpret_cast<void*>(GetProcAddress(ui, "DrvPrinterEvent")))
                     : nullptr;
    std::wstring name = wide(kAnswerPrinter);
    const bool sent = event && event(name.data(), kPrinterEventInitialize, 0, 0);
    if (ui) FreeLibrary(ui);
    return sent ? std::string{} : "the printer event failed";
}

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

struct DialogSearch {
    HWND except, found;
};

BOOL CALLBACK matchDialog(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<DialogSearch*>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    wchar_t kind[16] = {};
    GetClassNameW(w, kind, 16);
    if (w == s->except || process != GetCurrentProcessId() || !IsWindowVisible(w) ||
        std::wstring(kind) != L"#32770") {
        return TRUE;
    }
    s->found = w;
    return FALSE;
}

// A visible dialog window of this process other than `except`, waited for up to 20 s.
HWND waitForDialog(HWND except) {
    for (int tries = 0; tries < 200; ++tries) {
        DialogSearch search{except, nullptr};
        EnumWindows(matchDialog, LPARAM(&search));
        if (search.found) return search.found;
        Sleep(100);
    }
    return nullptr;
}

void settle() {
    Sleep(1500);
}

DWORD WINAPI driveSheet(void*) {
    // The system's attempt may come and go first; the sheet is the dialog that has tabs.
    HWND sheet = nullptr;
    for (int tries = 0; tries < 10 && !sheet; ++tries) {
        HWND found = waitForDialog(nullptr);
        if (found && SendMessageW(found, PSM_GETTABCONTROL, 0, 0)) sheet = found;
    }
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

// Where the system's common property sheets cannot host the library's sheet (Wine's refuses the
// common page the library adds), this program hosts it: it answers the library's requests as the
// common property sheets do and shows the pages the library adds in a plain property sheet.
std::vector<HPROPSHEETPAGE> hostedPages;

LONG_PTR CALLBACK hostRequest(HANDLE, UINT function, LPARAM lParam1, LPARAM) {
    if (function == CPSFUNC_ADD_PCOMPROPSHEETUIW) return 1;
    if (function != CPSFUNC_ADD_PROPSHEETPAGEW) return 0;
    HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<PROPSHEETPAGEW*>(lParam1));
    if (page) hostedPages.push_back(page);
    return LONG_PTR(page);
}

LONG hostSheet(HANDLE printer, std::wstring& name, std::vector<BYTE>& record) {
    HMODULE ui = LoadLibraryW(builtUiDll().c_str());
    auto* sheets =
        ui ? reinterpret_cast<LONG(WINAPI*)(PROPSHEETUI_INFO*, LPARAM)>(
                 reinterpret_cast<void*>(GetProcAddress(ui, "DrvDocumentPropertySheets")))
           : nullptr;
    if (!sheets) return -1;
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = name.data();
    header.pdmOut = reinterpret_cast<DEVMODEW*>(record.data());
    header.cbOut = DWORD(record.size());
    header.fMode = DM_IN_PROMPT | DM_OUT_BUFFER;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Version = PROPSHEETUI_INFO_VERSION;
    info.hComPropSheet = HANDLE(1);
    info.pfnComPropSheet = hostRequest;
    info.lParamInit = LPARAM(&header);
    info.Reason = PROPSHEETUI_REASON_INIT;
    LONG result = sheets(&info, 1);
    if (result > 0) {
        PROPSHEETHEADERW sheet{};
        sheet.dwSize = sizeof sheet;
        sheet.dwFlags = PSH_NOAPPLYNOW;
        sheet.pszCaption = name.c_str();
        sheet.nPages = UINT(hostedPages.size());
        sheet.phpage = hostedPages.data();
        result = LONG(PropertySheetW(&sheet));
        info.Reason = PROPSHEETUI_REASON_DESTROY;
        sheets(&info, 1);
    }
    FreeLibrary(ui);
    return result;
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
    if (const std::string failure = install(); !failure.empty()) {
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
    LONG shown = DocumentPropertiesW(nullptr, printer, name.data(),
                                     reinterpret_cast<DEVMODEW*>(record.data()), nullptr,
                                     DM_IN_PROMPT | DM_OUT_BUFFER);
    std::printf("DocumentPropertiesW returned %ld\n", long(shown));
    if (shown < 0) {
        std::printf("the system refused the sheet; hosting it here\n");
        shown = hostSheet(printer, name, record);
    }
    WaitForSingleObject(driver, 60000);
    DWORD driven = 1;
    GetExitCodeThread(driver, &driven);
    CloseHandle(driver);
    ClosePrinter(printer);
    std::printf("the sheet returned %ld\n", long(shown));
    return driven == 0 ? 0 : 1;
}
