// Both property sheets opened the way the system opens them and edited through their controls:
// the document sheet through DocumentPropertiesW with DM_IN_PROMPT | DM_OUT_BUFFER, the device
// sheet through compstui's CommonPropertySheetUIW with the library's DrvDevicePropertySheets. A
// second thread makes the edits of a table (sheet_edits.txt) by messages and presses OK; then the
// settings record the sheet returned and the printer data its pages stored are written to files,
// which scripts/sheet-tests.sh compares with what vemconfig stores for the same edits on Linux.
// Usage: sheet_edits_test.exe <edits table> <output folder>
#include <windows.h>
//
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/windows/built_files.h"
#include "tests/windows/sheet_windows.h"
#include "tests/windows/ui_answers.h"
#include "ui/interface_types.h"

using namespace vem::test;

namespace {

struct Edit {
    int line;
    std::string sheet;  // document, device or dialog
    int page;
    int control;
    std::string action;
    std::wstring value;
};

std::wstring fromUtf8(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::string toUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string narrow(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), n, nullptr,
                        nullptr);
    return narrow;
}

// The table's rows of the given sheet, with the dialog rows that follow them.
std::vector<Edit> readEdits(const std::wstring& path, const std::string& sheet) {
    std::ifstream in{std::filesystem::path(path)};
    std::vector<Edit> edits;
    std::string line, owner;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('|'));
        std::istringstream fields(line);
        Edit e{number, {}, -1, 0, {}, {}};
        std::string page;
        if (!(fields >> e.sheet) || e.sheet[0] == '#') continue;
        fields >> page >> e.control >> e.action;
        if (e.sheet != "dialog") owner = e.sheet;
        if (owner != sheet) continue;
        e.page = page == "-" ? -1 : std::stoi(page);
        std::string value;
        std::getline(fields >> std::ws, value);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        e.value = fromUtf8(value);
        edits.push_back(e);
    }
    return edits;
}

bool waitUntilGone(HWND window) {
    for (int tries = 0; tries < 100 && IsWindow(window) && IsWindowVisible(window); ++tries) {
        Sleep(100);
    }
    return !IsWindow(window) || !IsWindowVisible(window);
}

// Makes one edit; false with a message when it could not be made.
bool makeEdit(HWND sheet, HWND& dialog, const Edit& e) {
    HWND window = dialog;
    if (e.sheet != "dialog") {
        SendMessageW(sheet, PSM_SETCURSEL, WPARAM(e.page), 0);
        window = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    HWND control = window ? GetDlgItem(window, e.control) : nullptr;
    if (!control) {
        std::fprintf(stderr, "line %d: no control %d\n", e.line, e.control);
        return false;
    }
    const WPARAM id = WPARAM(e.control);
    if (e.action == "open") {
        // The dialog is modal: the click is posted, and the dialog waited for.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control));
        dialog = waitForDialog(sheet);
        settle(500);
        if (!dialog) std::fprintf(stderr, "line %d: no dialog opened\n", e.line);
        return dialog != nullptr;
    }
    if (e.action == "press") {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control));
        if (!waitUntilGone(window)) {
            std::fprintf(stderr, "line %d: the dialog stayed open\n", e.line);
            return false;
        }
        dialog = nullptr;
    } else if (e.action == "select") {
        SendMessageW(control, CB_SETCURSEL, WPARAM(std::stoi(e.value)), 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(control));
    } else if (e.action == "click") {
        SendMessageW(control, BM_CLICK, 0, 0);
    } else if (e.action == "type") {
        SendMessageW(control, WM_SETTEXT, 0, LPARAM(e.value.c_str()));
        // Leaving the edit is when the pages check what was typed.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(control));
    } else if (e.action == "track") {
        const int position = std::stoi(e.value);
        SendMessageW(control, TBM_SETPOS, TRUE, position);
        SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), LPARAM(control));
    } else {
        std::fprintf(stderr, "line %d: unknown action %s\n", e.line, e.action.c_str());
        return false;
    }
    settle(300);
    return true;
}

struct Drive {
    std::vector<Edit> edits;
    bool done = false;
};

DWORD WINAPI driveSheet(void* parameter) {
    auto* drive = static_cast<Drive*>(parameter);
    HWND sheet = waitForSheet();
    if (!sheet) {
        std::fprintf(stderr, "no sheet appeared\n");
        return 1;
    }
    settle();
    HWND dialog = nullptr;
    bool made = true;
    for (const Edit& e : drive->edits) made = makeEdit(sheet, dialog, e) && made;
    if (dialog) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    settle(500);
    PostMessageW(sheet, PSM_PRESSBUTTON, made ? PSBTN_OK : PSBTN_CANCEL, 0);
    drive->done = made;
    return 0;
}

// Opens a sheet with `open` while a second thread makes the edits; true when all were made and
// the sheet was closed with OK.
template <typename Open>
bool editSheet(const std::vector<Edit>& edits, Open open) {
    Drive drive{edits};
    HANDLE thread = CreateThread(nullptr, 0, driveSheet, &drive, 0, nullptr);
    const bool ok = open();
    WaitForSingleObject(thread, 120000);
    CloseHandle(thread);
    return ok && drive.done;
}

std::wstring folder;

bool writeFile(const std::wstring& name, const void* bytes, size_t size) {
    FILE* out = _wfopen((folder + L"\\" + name).c_str(), L"wb");
    if (!out) return false;
    const bool written = size == 0 || fwrite(bytes, size, 1, out) == 1;
    fclose(out);
    return written;
}

// A printer data value as NAME.bin, NAME.dword (decimal) or NAME.string (UTF-8), by its type.
bool writePrinterData(HANDLE printer, const wchar_t* name) {
    DWORD type = 0, needed = 0;
    GetPrinterDataW(printer, const_cast<wchar_t*>(name), &type, nullptr, 0, &needed);
    std::vector<BYTE> data(needed ? needed : 1);
    if (GetPrinterDataW(printer, const_cast<wchar_t*>(name), &type, data.data(), needed, &needed) !=
        ERROR_SUCCESS) {
        std::fprintf(stderr, "%ls: not stored\n", name);
        return false;
    }
    if (type == REG_DWORD) {
        const std::string text = std::to_string(*reinterpret_cast<DWORD*>(data.data()));
        return writeFile(name + std::wstring(L".dword"), text.data(), text.size());
    }
    if (type == REG_SZ) {
        const std::string text = toUtf8(reinterpret_cast<const wchar_t*>(data.data()));
        return writeFile(name + std::wstring(L".string"), text.data(), text.size());
    }
    return writeFile(name + std::wstring(L".bin"), data.data(), needed);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (const int status =
            startSheetProgram(argc, 2, "sheet_edits_test <edits table> <output folder>"))
        return status;
    folder = argv[2];
    std::wstring name(std::begin(kAnswerPrinter), std::end(kAnswerPrinter) - 1);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "OpenPrinterW failed\n");
        return 1;
    }
    bool ok = true;

    const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
    std::vector<BYTE> record(size > 0 ? size_t(size) : 4096);
    const bool document = editSheet(readEdits(argv[1], "document"), [&] {
        const LONG shown = DocumentPropertiesW(nullptr, printer, name.data(),
                                               reinterpret_cast<DEVMODEW*>(record.data()), nullptr,
                                               DM_IN_PROMPT | DM_OUT_BUFFER);
        std::printf("DocumentPropertiesW returned %ld\n", long(shown));
        return shown == IDOK;
    });
    const auto* dm = reinterpret_cast<const DEVMODEW*>(record.data());
    ok = document && writeFile(L"document.rec", record.data(), dm->dmSize + dm->dmDriverExtra) &&
         writePrinterData(printer, L"FORMS") && writePrinterData(printer, L"InstalledForm");

    HMODULE ui = LoadLibraryW(builtUiDll().c_str());
    auto* deviceSheets = ui ? reinterpret_cast<PFNPROPSHEETUI>(reinterpret_cast<void*>(
                                  GetProcAddress(ui, "DrvDevicePropertySheets")))
                            : nullptr;
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = name.data();
    // The x86 import libraries lack compstui's; the function is looked up on both.
    using CommonSheet = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
    HMODULE compstui = LoadLibraryW(L"compstui.dll");
    auto* commonSheet = compstui ? reinterpret_cast<CommonSheet>(reinterpret_cast<void*>(
                                       GetProcAddress(compstui, "CommonPropertySheetUIW")))
                                 : nullptr;
    const auto openDevice = [&] {
        DWORD result = 0;
        const LONG shown = commonSheet(nullptr, deviceSheets, LPARAM(&header), &result);
        std::printf("CommonPropertySheetUIW returned %ld, result %lu\n", long(shown),
                    static_cast<unsigned long>(result));
        return shown >= 0;
    };
    const bool device =
        deviceSheets && commonSheet && editSheet(readEdits(argv[1], "device"), openDevice);
    ok = ok && device;
    for (const wchar_t* value : {L"PPDataFlags", L"MeasureUnit", L"LogFolder"}) {
        ok = writePrinterData(printer, value) && ok;
    }
    if (compstui) FreeLibrary(compstui);
    if (ui) FreeLibrary(ui);
    ClosePrinter(printer);
    std::printf("%s\n", ok ? "all edits made and stored" : "FAILED");
    return ok ? 0 : 1;
}
