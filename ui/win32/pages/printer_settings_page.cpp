// The device sheet's Printer Settings page on Windows: recording of the printer code, the lock,
// the measure unit and the log folder, the recorded files (view, resend, delete) and, for the
// printers that take them, firmware updates.
#include <windows.h>
//
#include <commctrl.h>
#include <shlobj.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/printer.h"
#include "settings/text.h"
#include "ui/page_table.h"
#include "ui/pages/page_strings.h"
#include "ui/pages/printer_page.h"
#include "ui/sheet_context.h"
#include "ui/win32/pages/firmware_page.h"
#include "ui/win32/pages/page_controls.h"

namespace vem {

namespace {

using namespace win32;

// Control ids of the page's logging part.
enum : int {
    // These ids must match the page's dialog resource.
    kRecordCode = 1009,
    kLockSettings = 1012,
    kUnit = 1082,
    kLogFolder = 1031,
    kBrowseFolder = 1032,
    kFileList = 1033,
    kViewFile = 1034,
    kSendFile = 1035,
    kDeleteFile = 1036,
    kDeleteAll = 1037,
};

// Owned by the page window through keepPageState and freed in WM_NCDESTROY. firmware may be empty,
// and every use checks it.
struct PrinterSettingsState {
    PrinterSettingsState(SheetContext& sheet, PrinterPage&& logic)
        : context(&sheet), page(std::move(logic)) {}
    SheetContext* context;
    PrinterPage page;
    FirmwarePanelPtr firmware;
    bool ready = false;  // commands before the page's own posted one are its filling
};

// A copy of the folder text held in the sheet's properties.
std::u16string logFolder(const PrinterSettingsState& s) {
    return std::u16string(textView(s.context->properties.logFolder));
}

// The list is cleared first, so each call shows the folder's current files with no duplicates.
void fillFileList(HWND dialog, const PrinterSettingsState& s) {
    SendDlgItemMessageW(dialog, kFileList, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& name : recordedFiles(logFolder(s))) {
        SendDlgItemMessageW(dialog, kFileList, LB_ADDSTRING, 0,
                            LPARAM(reinterpret_cast<const wchar_t*>(name.c_str())));
    }
}

// Empty when nothing is selected or the selected text has no length.
std::optional<std::u16string> selectedFile(HWND dialog) {
    const LRESULT at = SendDlgItemMessageW(dialog, kFileList, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return std::nullopt;
    const LRESULT length = SendDlgItemMessageW(dialog, kFileList, LB_GETTEXTLEN, WPARAM(at), 0);
    if (length <= 0) return std::nullopt;
    // One extra character leaves room for the terminator that LB_GETTEXT writes; resize then trims
    // it.
    std::u16string name(size_t(length) + 1, u'\0');
    SendDlgItemMessageW(dialog, kFileList, LB_GETTEXT, WPARAM(at), LPARAM(name.data()));
    name.resize(size_t(length));
    return name;
}

void readControls(HWND dialog, PrinterSettingsState& s) {
    PrinterPageControls& c = s.page.controls();
    c.recordPrinterCode = isChecked(dialog, kRecordCode);
    c.lockSettings = isChecked(dialog, kLockSettings);
    c.unit.selected = comboSelection(dialog, kUnit);
    c.logFolder = controlText(dialog, kLogFolder);
}

// Reads the controls and then lets the logic decide whether Apply is offered.
void updateChangedState(HWND dialog, PrinterSettingsState& s) {
    readControls(dialog, s);
    SendMessageW(GetParent(dialog), s.page.changed() ? PSM_CHANGED : PSM_UNCHANGED, WPARAM(dialog),
                 0);
}

void browseFolder(HWND dialog, PrinterSettingsState& s) {
    // The folder picker needs COM on this thread; the print dialog that shows the sheet may not
    // have started it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // COM is initialised first, then released only if CoInitializeEx succeeded, which keeps the
    // calls balanced.
    BROWSEINFOW browse{};
    browse.hwndOwner = dialog;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (SUCCEEDED(com)) CoUninitialize();
    if (!chosen) return;
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(chosen, path)) {
        const std::u16string folder(reinterpret_cast<const char16_t*>(path));
        // The chosen folder goes straight into the sheet's properties as well as into the edit.
        copyText(s.context->properties.logFolder, std::u16string_view(folder));
        setControlText(dialog, kLogFolder, folder);
    }
    // The shell allocates the item list, so it is freed with CoTaskMemFree.
    CoTaskMemFree(chosen);
}

// The Windows text editor on the file, waited for. The program is named by its full path and the
// file is its one quoted argument, so no shell ever reads the file name.
void viewFile(const std::u16string& path) {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // GetWindowsDirectoryW returns 0 on failure and a length of MAX_PATH or more when the buffer
    // is too small.
    if (length == 0 || length >= MAX_PATH) return;
    const std::wstring editor = std::wstring(windows) + L"\\notepad.exe";
    std::wstring commandLine =
        L"\"" + editor + L"\" \"" + std::wstring(path.begin(), path.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(editor.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return;
    }
    // The page's thread blocks until the editor closes.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void sendFile(HWND dialog, const PrinterSettingsState& s, const std::u16string& path) {
    auto printer = platform::openPrinter(s.context->printerName);
    const bool sent = printer && sendRecordedFile(*printer, path);
    // The outcome is reported either way; a printer that fails to open counts as a failed send.
    showMessage(dialog, sent ? text_id::kFileSent : text_id::kFileSendFailed, text_id::kInformation,
                MB_OK | MB_ICONINFORMATION);
}

void fileButton(HWND dialog, PrinterSettingsState& s, int id) {
    const std::u16string folder = logFolder(s);
    // Delete All needs no selection; the other buttons need a selected file and a non-empty
    // folder.
    if (id == kDeleteAll) {
        deleteRecordedFiles(folder);
        fillFileList(dialog, s);
        return;
    }
    const auto name = selectedFile(dialog);
    if (!name || folder.empty()) return;
    const std::u16string path = recordedFilePath(folder, *name);
    if (id == kViewFile) viewFile(path);
    if (id == kSendFile) sendFile(dialog, s, path);
    if (id == kDeleteFile) {
        deleteRecordedFile(folder, *name);
        fillFileList(dialog, s);
    }
}

BOOL pageCommand(HWND dialog, PrinterSettingsState& s, int id, int code) {
    // Controls written during WM_INITDIALOG send their notifications before this posted command
    // arrives, so those notifications are ignored.
    if (id == 0 && code == kPageReadyCode) {
        s.ready = true;
        return TRUE;
    }
    if (!s.ready) return FALSE;
    if ((id == kRecordCode || id == kLockSettings) && code == BN_CLICKED) {
        updateChangedState(dialog, s);
        return TRUE;
    }
    if (id == kUnit && code == CBN_SELCHANGE) {
        updateChangedState(dialog, s);
        return TRUE;
    }
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case kBrowseFolder:
            browseFolder(dialog, s);
            return TRUE;
        case kViewFile:
        case kSendFile:
        case kDeleteFile:
        case kDeleteAll:
            fileButton(dialog, s, id);
            return TRUE;
        default:
            return FALSE;
    }
}

// Apply always reports PSNRET_NOERROR.
BOOL pageNotify(HWND dialog, PrinterSettingsState& s, const NMHDR& header) {
    // The sheet host's own apply notification (code 1) counts as PSN_APPLY. A failing write is
    // not reported; the page counts as applied.
    if (header.code == UINT(PSN_APPLY) || header.code == 1) {
        readControls(dialog, s);
        s.page.apply();
        SendMessageW(GetParent(dialog), PSM_UNCHANGED, WPARAM(dialog), 0);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    if (header.code == UINT(PSN_SETACTIVE)) {
        // The folder is re-read each time the page becomes active.
        fillFileList(dialog, s);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    return FALSE;
}

void writeControls(HWND dialog, PrinterSettingsState& s) {
    const PrinterPageControls& c = s.page.controls();
    setChecked(dialog, kRecordCode, c.recordPrinterCode);
    setChecked(dialog, kLockSettings, c.lockSettings);
    fillComboBox(dialog, kUnit, c.unit);
    setControlText(dialog, kLogFolder, c.logFolder);
    fillFileList(dialog, s);
}

}  // namespace

INT_PTR CALLBACK PrinterSettingsPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = pageState<PrinterSettingsState>(dialog);
    // The firmware panel sees each message first, and whatever it handles never reaches the page.
    if (s && s->firmware && firmwareMessage(*s->firmware, message, wParam, lParam)) return TRUE;
    switch (message) {
        case WM_INITDIALOG: {
            SheetContext* context = sheetContextOf(lParam);
            // Without a context or a printer no state is stored, so every later handler does
            // nothing.
            if (!context || !context->printer) return TRUE;
            // The page's window also names the window that owns a firmware transfer.
            s = keepPageState(dialog,
                              std::make_unique<PrinterSettingsState>(
                                  *context, PrinterPage(*context->printer, context->properties,
                                                        context->printerName)),
                              &SheetContext::pageSetupWindow);
            writeControls(dialog, *s);
            // The panel starts after the controls are written.
            s->firmware = startFirmwarePanel(dialog, *context);
            postCommand(dialog, 0, kPageReadyCode);
            return TRUE;
        }
        case WM_DESTROY:
            // The panel is stopped here, before WM_NCDESTROY frees the state that holds it.
            if (s && s->firmware) stopFirmwarePanel(*s->firmware);
            return FALSE;
        case WM_NCDESTROY:
            releasePageState(dialog, s, &SheetContext::pageSetupWindow);
            return FALSE;
        case WM_COMMAND:
            return s ? pageCommand(dialog, *s, LOWORD(wParam), HIWORD(wParam)) : FALSE;
        case WM_NOTIFY:
            return s ? pageNotify(dialog, *s, *reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
        default:
            return FALSE;
    }
}

}  // namespace vem
