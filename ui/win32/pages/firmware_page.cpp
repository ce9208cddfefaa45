// The firmware update group on Windows: the poll through the printer's control values, the file
// check behind "Browse" and the transfer thread that writes the file to the printer's device.
#include "ui/win32/pages/firmware_page.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "settings/text.h"
#include "settings/usb_device_id.h"
#include "ui/firmware/firmware.h"
#include "ui/pages/page_strings.h"
#include "ui/sheet_context.h"
#include "ui/win32/pages/page_controls.h"

namespace vem::win32 {

namespace {

// Control ids of the group.
enum : int {
    // Ids of the controls the panel reads or writes. kStatusLine is left out of kGroupControls, so
    // the status line stays visible when the group is hidden.
    kInstalledVersion = 1053,
    kInstalledChecksum = 1054,
    kUpdateFile = 1018,
    kBrowse = 1057,
    kFileModel = 1055,
    kFileVersion = 1061,
    kFileChecksum = 1056,
    kUpdate = 1058,
    kStatusLine = 1060,
    kProgress = 1059,
};
// Everything the group shows or hides; the status line stays.
constexpr int kGroupControls[] = {1063,
                                  1064,
                                  1065,
                                  1066,
                                  1067,
                                  1068,
                                  1069,
                                  kInstalledVersion,
                                  kInstalledChecksum,
                                  kUpdateFile,
                                  kBrowse,
                                  kFileModel,
                                  kFileVersion,
                                  kFileChecksum,
                                  kUpdate,
                                  kProgress};

// The poll timer's id and period. handle() matches WM_TIMER against this id, so any other timer
// with id 3 on the same dialog would also start a poll.
constexpr UINT_PTR kPollTimer = 3;
constexpr UINT kPollMs = 1000;

// What the transfer thread posts to the page; wParam is a status index or the percentage.
constexpr UINT kTransferStarted = WM_USER + 1;
constexpr UINT kTransferProgress = WM_USER + 2;
constexpr UINT kTransferFinished = WM_USER + 3;
constexpr UINT kTransferFailed = WM_USER + 4;

// Texts of the file check.
constexpr uint32_t kOpenFileFailedText = 2250;
constexpr uint32_t kErrorText = 2251;

// Only printers that speak the hand-over language take firmware updates this way.
constexpr uint32_t kUpdatableLanguage = 0;

// The device name from the sheet's settings, copied into a UTF-16 string of the view's length.
// chooseFile converts it to ANSI and passes it to the file check.
std::u16string deviceName(const SheetContext& context) {
    const auto name = textView(context.settings.dm.dmDeviceName);
    return std::u16string(reinterpret_cast<const char16_t*>(name.data()), name.size());
}

// A FirmwareDevice over a Win32 handle that it owns. The destructor closes the handle, so copying
// is deleted to keep one owner.
class DeviceFile final : public FirmwareDevice {
  public:
    explicit DeviceFile(HANDLE handle) : handle_(handle) {}
    ~DeviceFile() override { CloseHandle(handle_); }
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;
    // Makes one synchronous WriteFile call, since the handle is opened without overlapped I/O.
    // *written receives the byte count even when the call fails.
    bool write(const uint8_t* data, std::size_t size, std::size_t* written) override {
        DWORD done = 0;
        const BOOL ok = WriteFile(handle_, data, DWORD(size), &done, nullptr);
        *written = done;
        return ok != FALSE;
    }

  private:
    HANDLE handle_;
};

// Resolves the printer's port to a device path through firmwareDeviceOf, with a lookup that finds
// the USB device path of a port; an empty lookup result counts as none. Returns nullptr when the
// printer has no info, no path is found, or the device cannot be opened for reading and writing.
std::unique_ptr<FirmwareDevice> openDevice(platform::Printer& printer) {
    const auto info = printer.printerInfo();
    if (!info) return nullptr;
    const auto path = firmwareDeviceOf(
        info->portName, [](std::u16string_view port) -> std::optional<std::u16string> {
            std::u16string found;
            FindUsbDevicePath(port, found);
            if (found.empty()) return std::nullopt;
            return found;
        });
    if (!path) return nullptr;
    HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(path->c_str()), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<DeviceFile>(handle);
}

// The transfer on its own thread. It opens the printer by name itself rather than sharing the
// sheet's handle: the sheet may be closed, and its context released, while the thread runs.
void transfer(HWND page, std::u16string printerName, std::u16string filePath) {
    // Posts rather than sends, so this thread never waits on the dialog's thread. The status index
    // or percentage travels in wParam.
    const auto post = [page](UINT message, int value) {
        PostMessageW(page, message, WPARAM(value), 0);
    };
    auto printer = platform::openPrinter(printerName);
    // Without a printer, the page still gets a start followed by a failure. It therefore leaves
    // the transferring state through its usual path and shows the file-error status.
    if (!printer) {
        post(kTransferStarted, kStatusReady);
        post(kTransferFailed, kStatusFileError);
        return;
    }
    // The plan gives runFirmwareTransfer the file path and a control channel over this thread's
    // own printer. It also supplies a function that opens the device and one that waits the given
    // milliseconds.
    PrinterControlChannel control(*printer);
    const TransferPlan plan{std::move(filePath), &control, [&] { return openDevice(*printer); },
                            [](int ms) { Sleep(DWORD(ms)); }};
    // Each of the four callbacks posts its value under the matching message id. transferMessage
    // then hands the value back to the group.
    runFirmwareTransfer(
        plan,
        {[&](int s) { post(kTransferStarted, s); }, [&](int p) { post(kTransferProgress, p); },
         [&](int s) { post(kTransferFinished, s); }, [&](int s) { post(kTransferFailed, s); }});
}

}  // namespace

// Binds a FirmwareGroup, which holds the status line, file fields and Update state, to the
// dialog's controls. Each event goes to the group first, and the panel then copies the group's
// results into the controls. The panel holds a pointer to the sheet context, which it uses for
// polling and starting transfers; the transfer thread never touches the panel or the context.
class FirmwarePanel {
  public:
    FirmwarePanel(HWND dialog, SheetContext& context) : dialog_(dialog), context_(&context) {}

    // Shows or hides the whole group according to the printer's language index. The progress bar
    // gets a 0 to 100 range either way, matching the percentages that kTransferProgress carries.
    // The poll runs only when the group is shown.
    void start() {
        const bool shown = context_->settings.priv.languageIndex == kUpdatableLanguage;
        for (int id : kGroupControls) showControl(dialog_, id, shown);
        SendDlgItemMessageW(dialog_, kProgress, PBM_SETRANGE32, 0, 100);
        if (shown) startPoll();
    }

    void stopPoll() { KillTimer(dialog_, kPollTimer); }

    // Returns true only for messages the panel consumed, so the page procedure can handle the rest
    // itself.
    bool handle(UINT message, WPARAM wParam) {
        switch (message) {
            case WM_TIMER:
                if (wParam != kPollTimer) return false;
                poll();
                return true;
            case WM_COMMAND:
                if (HIWORD(wParam) != BN_CLICKED) return false;
                // The comma operator runs the action and then yields true.
                if (LOWORD(wParam) == kBrowse) return chooseFile(), true;
                if (LOWORD(wParam) == kUpdate) return startTransfer(), true;
                return false;
            case kTransferStarted:
            case kTransferProgress:
            case kTransferFinished:
            case kTransferFailed:
                // The dialog manager has messages of its own in this range; only a running
                // transfer sends these.
                if (!transferring_) return false;
                transferMessage(message, int(wParam));
                return true;
            default:
                return false;
        }
    }

  private:
    void startPoll() { SetTimer(dialog_, kPollTimer, kPollMs, nullptr); }

    // Each tick opens a control channel on the sheet's printer handle. The two flags tell
    // pollPrinter whether the installed version and checksum fields are still blank. Because a
    // finished transfer clears those fields, the next poll reads them again.
    void poll() {
        if (!context_->printer) return;
        PrinterControlChannel control(*context_->printer);
        const PollResult r = pollPrinter(control, controlText(dialog_, kInstalledVersion).empty(),
                                         controlText(dialog_, kInstalledChecksum).empty());
        group_.pollDone(r);
        // Only the parts the poll returned are written. The status text comes from the group,
        // which pollDone has just updated.
        if (r.status) setControlText(dialog_, kStatusLine, group_.statusLine);
        if (r.version) setControlText(dialog_, kInstalledVersion, platform::fromAnsi(*r.version));
        if (r.checksum) {
            setControlText(dialog_, kInstalledChecksum, platform::fromAnsi(*r.checksum));
        }
    }

    // Opens a file dialog with a 260-character buffer; cancelling leaves every field unchanged. If
    // the chosen file cannot be opened, an error box appears and the group's file fields and
    // Update state are not touched.
    void chooseFile() {
        wchar_t path[260] = {};
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = dialog_;
        dialog.lpstrFilter = L"All(*.*)\0*.*\0";
        dialog.lpstrFile = path;
        dialog.nMaxFile = 260;
        dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
        if (!GetOpenFileNameW(&dialog)) return;
        const std::u16string chosen(reinterpret_cast<const char16_t*>(path));
        setControlText(dialog_, kUpdateFile, chosen);
        platform::File file = platform::File::open(chosen, platform::FileMode::Read);
        if (!file.isOpen()) {
            showMessage(dialog_, kOpenFileFailedText, kErrorText, MB_OK | MB_ICONERROR);
            return;
        }
        // Reads at most kFirmwareHeaderBytes from the file. A short file shrinks head to the bytes
        // that arrived, and a failed read shrinks it to zero.
        std::vector<uint8_t> head(kFirmwareHeaderBytes);
        head.resize(file.read(head.data(), head.size()).value_or(0));
        const std::string printerName = platform::toAnsi(deviceName(*context_));
        // The group may call this to ask a Yes/No question using text kFirmwareMismatch. It
        // returns true only for Yes.
        group_.fileChosen(chosen, head, printerName, [this] {
            return showMessage(dialog_, text_id::kFirmwareMismatch, 0,
                               MB_YESNO | MB_ICONQUESTION) == IDYES;
        });
        setControlText(dialog_, kFileVersion, platform::fromAnsi(group_.fileVersion));
        setControlText(dialog_, kFileChecksum, platform::fromAnsi(group_.fileChecksum));
        setControlText(dialog_, kFileModel, platform::fromAnsi(group_.fileModel));
        enableControl(dialog_, kUpdate, group_.updateEnabled);
    }

    // Takes the path from the edit field, not from the group, and does nothing while a transfer is
    // running. The thread receives copies of the printer name and path, never the context, so it
    // can keep running after the sheet closes. Detaching leaves the thread unowned.
    void startTransfer() {
        const std::u16string path = controlText(dialog_, kUpdateFile);
        if (path.empty() || transferring_) return;
        context_->pageSetupWindow = dialog_;
        transferring_ = true;
        std::thread(transfer, dialog_, context_->printerName, path).detach();
    }

    // A started message stops the poll. A finished message clears the installed fields and
    // restarts the poll so that the new values are read. A failed message only leaves the
    // transferring state. In every case, the Update button and status line then follow the group.
    void transferMessage(UINT message, int value) {
        switch (message) {
            case kTransferStarted:
                group_.started(value);
                stopPoll();
                break;
            case kTransferProgress:
                group_.progressed(value);
                SendDlgItemMessageW(dialog_, kProgress, PBM_SETPOS, WPARAM(value), 0);
                break;
            case kTransferFinished:
                group_.finished(value);
                transferring_ = false;
                setControlText(dialog_, kInstalledChecksum, {});
                setControlText(dialog_, kInstalledVersion, {});
                startPoll();
                break;
            default:
                group_.failed(value);
                transferring_ = false;
                break;
        }
        enableControl(dialog_, kUpdate, group_.updateEnabled);
        setControlText(dialog_, kStatusLine, group_.statusLine);
    }

    HWND dialog_;
    SheetContext* context_;
    FirmwareGroup group_;
    // Set from the Update click until a finished or failed message arrives. It blocks a second
    // transfer and gates the transfer messages in handle().
    bool transferring_ = false;
};

// Defined here, where FirmwarePanel is a complete type, so FirmwarePanelPtr can be destroyed where
// only the forward declaration is visible.
void FirmwarePanelDeleter::operator()(FirmwarePanel* panel) const {
    delete panel;
}

// The panel is started as soon as it is made, so the group's visibility and the poll are set
// before any message reaches it.
FirmwarePanelPtr startFirmwarePanel(HWND dialog, SheetContext& context) {
    FirmwarePanelPtr panel(new FirmwarePanel(dialog, context));
    panel->start();
    return panel;
}

bool firmwareMessage(FirmwarePanel& panel, UINT message, WPARAM wParam, LPARAM) {
    return panel.handle(message, wParam);
}

void stopFirmwarePanel(FirmwarePanel& panel) {
    panel.stopPoll();
}

}  // namespace vem::win32
