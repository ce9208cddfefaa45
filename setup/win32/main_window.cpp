// vemsetup.exe: the maximised main window with its banner, which runs the install configuration
// dialog at once and, when the user asks to configure the new printer, opens its properties.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "setup/setup_texts.h"
#include "setup/win32/config_dialog.h"
#include "setup/win32/resource_ids.h"
#include "setup/win32/win32_system.h"

namespace vem::setup {

namespace {

// A private message number: values from WM_APP up are free for a program's own messages, and
// mainProc handles this one.
constexpr UINT kRunConfigDialog = WM_APP + 1;
constexpr UINT_PTR kTimerFindProperties = 2;
constexpr UINT_PTR kTimerClose = 3;
constexpr COLORREF kBackground = RGB(0, 100, 160);
constexpr COLORREF kBannerText = RGB(0, 20, 140);

// Lives on wWinMain's stack for the whole DialogBoxParamW call, and mainProc reaches it through
// DWLP_USER. wWinMain deletes the brush and the font after the dialog has ended.
struct MainState {
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr;
    HFONT bannerFont = nullptr;
    uint16_t uiLanguage = kLanguageEnglishUs;
    std::string printerName;  // whose properties are being opened
};

// Returning TRUE from WM_INITDIALOG lets the system set the default focus. OK and Cancel both
// close the box, with their own id as the result.
INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void initMain(HWND window, MainState& state) {
    state.background = CreateSolidBrush(kBackground);
    state.bannerFont =
        CreateFontW(50, 0, 0, 0, FW_BOLD, TRUE, TRUE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"微软雅黑");
    // WM_SETFONT does not hand the font to the control, so the font has to outlive the dialog;
    // wWinMain deletes it after DialogBoxParamW returns.
    SendDlgItemMessageW(window, IDC_BANNER, WM_SETFONT, WPARAM(state.bannerFont), TRUE);
    wchar_t about[128] = {};
    if (LoadStringW(state.instance, IDS_ABOUTBOX, about, 128) > 0) {
        // GetSystemMenu with FALSE returns the window's own copy of the system menu, which may be
        // changed. The About item is added only when its string resource loads.
        if (HMENU menu = GetSystemMenu(window, FALSE)) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    state.uiLanguage = userUiLanguage();
    HICON icon = LoadIconW(state.instance, MAKEINTRESOURCEW(IDI_SETUP));
    SendMessageW(window, WM_SETICON, ICON_BIG, LPARAM(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, LPARAM(icon));
    ShowWindow(window, SW_MAXIMIZE);
    // The configuration dialog runs once the main window is on the screen.
    PostMessageW(window, kRunConfigDialog, 0, 0);
}

// Starts printui for the printer and sets two timers. One polls every 100 ms for the properties
// window; the other ends the main window after 5 seconds, whether or not the window was found.
void OpenPortsPage(HWND window, MainState& state, const std::string& printerName) {
    state.printerName = printerName;
    Sleep(100);
    startPrinterProperties(printerName);
    SetTimer(window, kTimerFindProperties, 100, nullptr);
    SetTimer(window, kTimerClose, 5000, nullptr);
}

// Brings the properties' third tab, where the port is set, to the front once the window is there.
void findProperties(HWND window, const MainState& state) {
    // The properties window is found by its exact title, and the system words that title by UI
    // language. For any language other than these two there is nothing to look for, so polling
    // stops at once.
    const char* format = state.uiLanguage == kLanguageEnglishUs ? "%s Properties"
                         : state.uiLanguage == kLanguageChinese ? "%s 属性"
                                                                : nullptr;
    if (!format) {
        KillTimer(window, kTimerFindProperties);
        return;
    }
    const std::wstring title = wide(formatText(format, state.printerName.c_str()));
    HWND properties = FindWindowW(nullptr, title.c_str());
    // The window is not there yet, so the timer stays and the next tick, 100 ms later, tries
    // again.
    if (!properties) return;
    if (HWND tabs = FindWindowExW(properties, nullptr, L"SysTabControl32", nullptr)) {
        // Tab indexes count from 0, so index 2 selects the third tab.
        SendMessageW(tabs, TCM_SETCURFOCUS, 2, 0);
    }
    // Polling ends once the window is found, even when no tab control was found in it.
    KillTimer(window, kTimerFindProperties);
}

INT_PTR CALLBACK mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for any message that arrives before WM_INITDIALOG stores the pointer.
    auto* state = reinterpret_cast<MainState*>(GetWindowLongPtrW(window, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            // lParam is the MainState pointer that wWinMain passed to DialogBoxParamW. It is
            // stored before initMain runs so that later messages can find it.
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            initMain(window, *reinterpret_cast<MainState*>(lParam));
            return TRUE;
        case kRunConfigDialog: {
            // runConfigDialog is modal and returns only when the configuration dialog closes.
            // Cancel ends the main window, and OK with install mode 1 opens the printer's
            // properties. OK with any other mode leaves the main window open until the user closes
            // it.
            const ConfigDialogResult result = runConfigDialog(state->instance, window);
            if (!result.ok) {
                EndDialog(window, IDCANCEL);
            } else if (result.installMode == 1) {
                OpenPortsPage(window, *state, result.printerName);
            }
            return TRUE;
        }
        case WM_TIMER:
            if (wParam == kTimerFindProperties) {
                findProperties(window, *state);
            } else if (wParam == kTimerClose) {
                KillTimer(window, kTimerClose);
                EndDialog(window, IDOK);
            }
            return TRUE;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command value, so they are masked off
            // before the comparison.
            if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
                DialogBoxParamW(state->instance, MAKEINTRESOURCEW(IDD_ABOUTBOX), window, aboutProc,
                                0);
                return TRUE;
            }
            return FALSE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // Before WM_INITDIALOG there is no state and no brush yet, and returning FALSE leaves
            // the default colours in place.
            if (!state) return FALSE;
            if (HWND(lParam) == GetDlgItem(window, IDC_BANNER)) {
                SetTextColor(HDC(wParam), kBannerText);
                SetBkColor(HDC(wParam), kBackground);
            }
            // A dialog procedure answers these messages by returning the brush itself. The
            // banner's text background is given the same colour, so no differently coloured box
            // shows behind its text.
            return INT_PTR(state->background);
        case WM_CLOSE:
            EndDialog(window, IDCANCEL);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

}  // namespace vem::setup

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Registers the common control classes before the dialog template creates any of its controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    vem::setup::MainState state;
    state.instance = instance;
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SETUP_MAIN), nullptr, vem::setup::mainProc,
                    LPARAM(&state));
    // The GDI objects are deleted only here, after the last message that could use them.
    if (state.bannerFont) DeleteObject(state.bannerFont);
    if (state.background) DeleteObject(state.background);
    return 0;
}
