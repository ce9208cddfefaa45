// Installing the driver for the sheet programs and finding the sheets' windows.
#include "tests/windows/sheet_windows.h"

#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include "tests/windows/built_files.h"
#include "tests/windows/ui_answers.h"

namespace vem::test {

namespace {

constexpr DWORD kPrinterEventInitialize = 3;  // PRINTER_EVENT_INITIALIZE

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

}  // namespace

std::string installAnswerDriver() {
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
    std::wstring name(std::begin(kAnswerPrinter), std::end(kAnswerPrinter) - 1);
    const bool sent = event && event(name.data(), kPrinterEventInitialize, 0, 0);
    if (ui) FreeLibrary(ui);
    return sent ? std::string{} : "the printer event failed";
}

HWND waitForDialog(HWND except) {
    for (int tries = 0; tries < 200; ++tries) {
        DialogSearch search{except, nullptr};
        EnumWindows(matchDialog, LPARAM(&search));
        if (search.found) return search.found;
        Sleep(100);
    }
    return nullptr;
}

HWND waitForSheet() {
    // The system's attempt may come and go first; the sheet is the dialog that has tabs.
    for (int tries = 0; tries < 10; ++tries) {
        HWND found = waitForDialog(nullptr);
        if (found && SendMessageW(found, PSM_GETTABCONTROL, 0, 0)) return found;
    }
    return nullptr;
}

void settle(DWORD milliseconds) {
    Sleep(milliseconds);
}

}  // namespace vem::test
