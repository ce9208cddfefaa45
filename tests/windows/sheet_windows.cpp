// Installing the driver for the sheet programs and finding the sheets' windows.
#include "tests/windows/sheet_windows.h"

#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <cstdio>

#include "tests/windows/built_files.h"
#include "tests/windows/ui_answers.h"

namespace vem::test {

namespace {

constexpr DWORD kPrinterEventInitialize = 3;  // PRINTER_EVENT_INITIALIZE

// Carries the window to skip into the enumeration callback and receives the first match; found
// stays nullptr when nothing matches.
struct DialogSearch {
    HWND except, found;
};

// EnumWindows callback: returning TRUE moves on to the next top-level window, and returning FALSE
// stops at the first visible window of the standard dialog class that belongs to this process and
// is not `except`.
BOOL CALLBACK matchDialog(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<DialogSearch*>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    wchar_t kind[16] = {};
    // The buffer takes 15 characters and a terminator; a longer class name comes back cut short
    // and never equals the dialog class, so that window is skipped.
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
    // The size argument is in bytes, so sizeof is passed rather than a character count.
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(drivers),
                                    sizeof drivers, &needed)) {
        return "GetPrinterDriverDirectoryW failed";
    }
    const std::wstring to = drivers;
    // FALSE lets the copies overwrite, so a rerun replaces the installed files with this build's;
    // the || chain stops at the first failed copy.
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
    // A missing library or export leaves event null, so sent ends up false and the function
    // reports a failure.
    auto* event = ui ? reinterpret_cast<BOOL APIENTRY (*)(LPWSTR, INT, DWORD, LPARAM)>(
                           reinterpret_cast<void*>(GetProcAddress(ui, "DrvPrinterEvent")))
                     : nullptr;
    // Leaves out the array's terminating null, so the string holds only the name's characters.
    std::wstring name(std::begin(kAnswerPrinter), std::end(kAnswerPrinter) - 1);
    const bool sent = event && event(name.data(), kPrinterEventInitialize, 0, 0);
    if (ui) FreeLibrary(ui);
    return sent ? std::string{} : "the printer event failed";
}

HWND waitForDialog(HWND except) {
    // 200 tries 100 ms apart give the 20 s limit, and every try enumerates the windows afresh.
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
        // Only a property sheet answers PSM_GETTABCONTROL with a nonzero handle; a plain dialog
        // that stays open is found again at once, so the 10 rounds then pass quickly.
        if (found && SendMessageW(found, PSM_GETTABCONTROL, 0, 0)) return found;
    }
    return nullptr;
}

void settle(DWORD milliseconds) {
    Sleep(milliseconds);
}

bool saveWindow(HWND window, const std::wstring& path) {
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A zero-size window yields no image and nothing is written.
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
    // 24 bits per pixel with a negative height give a top-down DIB whose pixel rows start at
    // `bits`.
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen, so anything covering the window at that moment is captured as well.
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // Puts the DC's original bitmap back, so the DIB is no longer selected when it is deleted.
    SelectObject(memory, old);
    // Rows are padded to 4 bytes: a width of 101 needs 303 bytes per row, rounded up to 304.
    const DWORD stride = (DWORD(width) * 3 + 3) & ~3u;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // No colour table is written for 24-bit pixels, so the pixels start right after the two
    // headers.
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + stride * DWORD(height);
    bool written = false;
    if (FILE* out = _wfopen(path.c_str(), L"wb")) {
        // A short write of either header or of the pixel rows makes the result false.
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

int startSheetProgram(int argc, int arguments, const char* usage) {
    // argc also counts the program name, so `arguments` arguments need argc of at least arguments
    // + 1.
    if (argc < arguments + 1) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    if (builtUiDll().empty()) {
        std::fprintf(stderr, "the interface library is not part of this build\n");
        return 2;
    }
    if (const std::string failure = installAnswerDriver(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    return 0;
}

}  // namespace vem::test
