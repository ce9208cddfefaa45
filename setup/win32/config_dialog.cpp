// The install configuration dialog.
#include "setup/win32/config_dialog.h"

#include <shellapi.h>

#include <array>

#include "setup/install_action.h"
#include "setup/system_services.h"
#include "setup/win32/resource_ids.h"
#include "setup/win32/win32_system.h"

namespace vem::setup {

namespace {

// Radio ids in index order: groupValue returns an index into this array and setGroup takes one.
// osChoiceFor's result is used as such an index, so reordering changes what each choice means.
constexpr std::array<int, 7> kOsRadios = {IDC_OS_WIN10, IDC_OS_WINXP, IDC_OS_WIN2003, IDC_OS_VISTA,
                                          IDC_OS_WIN7,  IDC_OS_WIN8,  IDC_OS_WIN11};
// Index 0 is the serial port driver and 1 is the printer driver; initDialog preselects 1.
constexpr std::array<int, 2> kModeRadios = {IDC_MODE_SERIAL, IDC_MODE_PRINTER};
constexpr std::array<int, 3> kModelRadios = {IDC_MODEL_1, IDC_MODEL_2, IDC_MODEL_3};
constexpr std::array<int, 2> kPortRadios = {IDC_PORT_USB, IDC_PORT_OTHER};

constexpr UINT_PTR kTimerButtons = 1;   // re-enables the buttons after the serial port installer
constexpr UINT_PTR kTimerWatcher = 2;   // watches the serial port installer's wizard
constexpr UINT_PTR kTimerCheckUsb = 3;  // re-enables "Check USB Port"

// The note behind the fifth click on the information text, kept scrambled in the program so
// that it does not show among its strings.
constexpr std::array<uint8_t, 3> kNoteKey = {0x5A, 0x3C, 0x91};
constexpr char kNotePlain[] = "Kalto Windows Driver setup - made by the vem team :)";
static_assert(sizeof kNotePlain - 1 == 52);
// Built during constant evaluation by XORing each byte with the key byte at i % 3. countClick
// applies the same XOR to get the bytes back.
constexpr auto kNoteScrambled = [] {
    std::array<uint8_t, 52> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(kNotePlain[i]) ^ kNoteKey[i % 3];
    return out;
}();

// Per-dialog state, owned by runConfigDialog and reached through the dialog's DWLP_USER slot.
// before holds the serial port list taken when the installer starts. wizardSeen records whether
// the installer's window has appeared. clicks counts clicks on the information text.
struct DialogState {
    HINSTANCE instance = nullptr;
    uint16_t uiLanguage = kLanguageEnglishUs;
    HBITMAP logo = nullptr;
    HFONT remarkFont = nullptr;
    DetectedWindows windows;
    int clicks = 0;
    SerialPortSnapshot before;
    bool wizardSeen = false;
    ConfigDialogResult result;
};

int groupValue(HWND dialog, const int* ids, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // The first checked button wins; the result is -1 when none is checked, for example while
        // no model is chosen.
        if (IsDlgButtonChecked(dialog, ids[i]) == BST_CHECKED) return int(i);
    }
    return -1;
}

template <std::size_t N>
int groupValue(HWND dialog, const std::array<int, N>& ids) {
    return groupValue(dialog, ids.data(), N);
}

template <std::size_t N>
void setGroup(HWND dialog, const std::array<int, N>& ids, int value) {
    for (std::size_t i = 0; i < N; ++i) {
        // A value of -1, or one out of range, unchecks every button.
        CheckDlgButton(dialog, ids[i], int(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void setText(HWND dialog, int id, std::string_view text) {
    SetDlgItemTextW(dialog, id, wide(text).c_str());
}

// Routes the install action's messages and yes/no questions to message boxes owned by the dialog.
class DialogMessages : public MessageSink {
  public:
    explicit DialogMessages(HWND owner) : owner_(owner) {}
    void show(std::string_view text) override { showMessage(owner_, text); }
    bool ask(std::string_view text) override { return askYesNo(owner_, text); }

  private:
    HWND owner_;
};

void startSerialPortInstaller(HWND dialog, DialogState& state) {
    // The watcher starts only when the port list could be read, since its report compares against
    // this snapshot.
    if (SnapshotSerialPorts(state.before)) SetTimer(dialog, kTimerWatcher, 500, nullptr);
    wchar_t current[257] = {};
    // Installer paths are built from the process's current directory, not from the program's own
    // location.
    GetCurrentDirectoryW(256, current);
    const bool x64 = state.windows.architecture == "x64";
    const std::wstring base(current);
    const std::wstring program =
        base + (x64 ? L"\\Windows x64\\DPInst64.exe" : L"\\Windows NT x86\\DPInst32.exe");
    const std::wstring folder = base + (x64 ? L"\\Windows x64\\" : L"\\Windows NT X86\\");
    ShellExecuteW(nullptr, L"open", program.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
    // Only Install Now is disabled here. The 5-second timer re-enables it together with Cancel and
    // Check USB Port.
    EnableWindow(GetDlgItem(dialog, IDC_INSTALL_NOW), FALSE);
    SetTimer(dialog, kTimerButtons, 5000, nullptr);
}

void watchDriverInstaller(HWND dialog, DialogState& state) {
    // Called every 500 ms. Until the installer's window is found, the timer keeps running; once
    // the window was seen and then disappears, watching stops without a report.
    HWND wizard = FindWindowW(nullptr, L"Tessarune V2.1");
    if (!wizard) {
        if (state.wizardSeen) {
            state.wizardSeen = false;
            KillTimer(dialog, kTimerWatcher);
        }
        return;
    }
    state.wizardSeen = true;
    // The report is made only after a child dialog of that window appears.
    if (!FindWindowExW(wizard, nullptr, L"#32770", L"DPInst")) return;
    // The timer stops before the wait and the message box. Otherwise the message box's loop would
    // deliver further ticks and report again.
    KillTimer(dialog, kTimerWatcher);
    Sleep(1000);
    SerialPortSnapshot after;
    std::vector<std::string> names;
    // If the list cannot be read, the watch ends with no message.
    if (!SnapshotSerialPorts(after)) return;
    ListVirtualComPortNames(names);
    // Nothing is shown when the list did not grow.
    if (auto text = createdComPortsText(state.before, after, names, state.uiLanguage)) {
        showMessage(dialog, *text);
    }
}

// Gives RunInstallAction its dialog-side steps: the USB lookup, the button state, the serial port
// installer and the test page.
class DialogActions : public InstallActionHost {
  public:
    DialogActions(HWND dialog, DialogState& state) : dialog_(dialog), state_(state) {}

    std::optional<std::string> firstUsbPort() override {
        // The off-line check is skipped on the versions that skipOfflineCheck names.
        const auto found = systemUsbPrinters(skipOfflineCheck(state_.windows.version));
        if (found.empty()) return std::nullopt;
        return usbPortName(found.front().portNumber);
    }
    void disableButtons() override {
        for (int id : {IDC_INSTALL_NOW, IDC_CANCEL, IDC_CHECK_USB}) {
            EnableWindow(GetDlgItem(dialog_, id), FALSE);
        }
    }
    void installVirtualSerialPort() override { startSerialPortInstaller(dialog_, state_); }
    void printTestPage(const std::string& printerName) override {
        PrintTestPage(printerName, textsFor(state_.uiLanguage).testPage, state_.logo);
    }

  private:
    HWND dialog_;
    DialogState& state_;
};

void installNow(HWND dialog, DialogState& state) {
    InstallSelection selection;
    // Each group yields the index of its checked button, or -1; RunInstallAction receives these
    // values as they are.
    selection.osChoice = groupValue(dialog, kOsRadios);
    selection.installMode = groupValue(dialog, kModeRadios);
    selection.modelIndex = groupValue(dialog, kModelRadios);
    selection.setDefaultPrinter = IsDlgButtonChecked(dialog, IDC_SET_DEFAULT) == BST_CHECKED;
    selection.portKind = groupValue(dialog, kPortRadios);
    // installMode is recorded even when the dialog stays open afterwards.
    state.result.installMode = selection.installMode;

    InstallRequest request;
    request.uiLanguage = state.uiLanguage;
    request.architecture = state.windows.architecture;
    request.x86Package = windowsPackage("", DriverVariant::X86);
    request.x64Package = windowsPackage("", DriverVariant::X64);
    SystemInstallServices services;
    DialogMessages messages(dialog);
    DialogActions actions(dialog, state);
    const InstallActionResult result =
        RunInstallAction(selection, request, services, messages, actions);
    // StayOpen leaves the dialog up for another try. Any other end closes it, with IDOK only for
    // DialogEnd::Ok.
    if (result.end == DialogEnd::StayOpen) return;
    state.result.ok = result.end == DialogEnd::Ok;
    state.result.printerName = result.printerName;
    EndDialog(dialog, state.result.ok ? IDOK : IDCANCEL);
}

void checkUsbPorts(HWND dialog, DialogState& state) {
    // The button stays disabled for 2 seconds, until kTimerCheckUsb re-enables it.
    SetTimer(dialog, kTimerCheckUsb, 2000, nullptr);
    EnableWindow(GetDlgItem(dialog, IDC_CHECK_USB), FALSE);
    const auto printers = systemUsbPrinters(skipOfflineCheck(state.windows.version));
    for (const FoundUsbPrinter& p : printers) {
        // Each found printer is sent the ticket showing its port name, with a 10 ms pause between
        // writes.
        SendPortTicket(p.devicePath, portTicket(p.portNumber, state.uiLanguage));
        Sleep(10);
    }
    showMessage(dialog, usbPortListText(printers, state.uiLanguage));
}

void countClick(HWND dialog, DialogState& state) {
    // Every fifth click shows the note and starts the count again.
    if (++state.clicks < 5) return;
    state.clicks = 0;
    std::string note(kNoteScrambled.size(), '\0');
    for (std::size_t i = 0; i < note.size(); ++i)
        note[i] = char(kNoteScrambled[i] ^ kNoteKey[i % 3]);
    showMessage(dialog, note);
}

void initDialog(HWND dialog, DialogState& state) {
    state.uiLanguage = userUiLanguage();
    state.logo = LoadBitmapW(state.instance, MAKEINTRESOURCEW(IDB_LOGO));
    // Creates a 12-unit bold, underlined font for the remark line; runConfigDialog frees it after
    // the dialog closes.
    state.remarkFont =
        CreateFontW(12, 0, 0, 0, FW_BOLD, FALSE, TRUE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
    HWND info = GetDlgItem(dialog, IDC_INFO_TEXT);
    // SS_NOTIFY makes the static control send STN_CLICKED, which the click counting depends on.
    SetWindowLongPtrW(info, GWL_STYLE, GetWindowLongPtrW(info, GWL_STYLE) | SS_NOTIFY);
    SendDlgItemMessageW(dialog, IDC_REMARK, WM_SETFONT, WPARAM(state.remarkFont), TRUE);
    // The template carries the Chinese texts; for every other language, the caption and the listed
    // controls get the English ones.
    if (state.uiLanguage != kLanguageChinese) {
        SetWindowTextW(dialog, wide(kConfigCaptionEnglish).c_str());
        for (const DialogText& t : kConfigDialogTexts) setText(dialog, t.id, t.english);
    }
    // Must run before the info text and the OS radios are set, since both read the detected
    // version.
    state.windows = DetectWindows();
    setText(dialog, IDC_INFO_TEXT,
            infoText(state.windows.version, state.windows.architecture, state.uiLanguage));
    setGroup(dialog, kOsRadios, osChoiceFor(state.windows.version));
    setGroup(dialog, kModelRadios, -1);
    // Preselects the USB port, with no model chosen, the default-printer box unchecked and the
    // printer driver mode.
    setGroup(dialog, kPortRadios, 0);
    CheckDlgButton(dialog, IDC_SET_DEFAULT, BST_UNCHECKED);
    setGroup(dialog, kModeRadios, 1);
}

void onTimer(HWND dialog, DialogState& state, UINT_PTR timer) {
    if (timer == kTimerButtons) {
        for (int id : {IDC_INSTALL_NOW, IDC_CANCEL, IDC_CHECK_USB}) {
            EnableWindow(GetDlgItem(dialog, id), TRUE);
        }
        KillTimer(dialog, kTimerButtons);
    } else if (timer == kTimerWatcher) {
        watchDriverInstaller(dialog, state);
    } else if (timer == kTimerCheckUsb) {
        EnableWindow(GetDlgItem(dialog, IDC_CHECK_USB), TRUE);
        KillTimer(dialog, kTimerCheckUsb);
    }
}

INT_PTR CALLBACK configDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer is null until WM_INITDIALOG stores it, so messages arriving earlier must not
    // touch state.
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            initDialog(dialog, *reinterpret_cast<DialogState*>(lParam));
            return TRUE;
        case WM_CTLCOLORSTATIC:
            if (HWND(lParam) == GetDlgItem(dialog, IDC_REMARK)) {
                SetTextColor(HDC(wParam), RGB(180, 40, 40));
                SetBkMode(HDC(wParam), TRANSPARENT);
                // Red text on a transparent background, returned with the button-face system
                // brush, which must not be deleted.
                return INT_PTR(GetSysColorBrush(COLOR_BTNFACE));
            }
            return FALSE;
        case WM_TIMER:
            if (state) onTimer(dialog, *state, wParam);
            return TRUE;
        case WM_COMMAND:
            if (!state) return FALSE;
            switch (LOWORD(wParam)) {
                case IDC_INSTALL_NOW:
                    installNow(dialog, *state);
                    return TRUE;
                case IDC_CHECK_USB:
                    checkUsbPorts(dialog, *state);
                    return TRUE;
                case IDC_INFO_TEXT:
                    // Only clicks are counted; the static control's other notifications are
                    // ignored.
                    if (HIWORD(wParam) == STN_CLICKED) countClick(dialog, *state);
                    return TRUE;
                case IDC_CANCEL:
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            if (state) {
                // Stops each timer, whether or not it is still running.
                for (UINT_PTR t : {kTimerButtons, kTimerWatcher, kTimerCheckUsb})
                    KillTimer(dialog, t);
            }
            return FALSE;
    }
    return FALSE;
}

}  // namespace

ConfigDialogResult runConfigDialog(HINSTANCE instance, HWND owner) {
    DialogState state;
    state.instance = instance;
    // Modal: the call returns only after EndDialog, so state on this stack outlives every message
    // the dialog handles.
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_INSTALL_CONFIG), owner, configDialogProc,
                    LPARAM(&state));
    // The GDI objects are released here, once the dialog that used them is gone.
    if (state.remarkFont) DeleteObject(state.remarkFont);
    if (state.logo) DeleteObject(state.logo);
    // If the dialog is closed through Cancel, the result keeps its defaults, apart from an
    // installMode that an earlier Install Now may have set.
    return state.result;
}

}  // namespace vem::setup
