// The Page Setup page and its Edit Paper dialog on Windows: the page logic's values moved into
// the dialog's controls and back, the stock preview, and apply.
#include <windows.h>
//
#include <commctrl.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "settings/text.h"
#include "ui/page_table.h"
#include "ui/pages/edit_paper.h"
#include "ui/pages/page_setup.h"
#include "ui/pages/page_strings.h"
#include "ui/sheet_context.h"
#include "ui/ui_strings.h"
#include "ui/win32/pages/page_controls.h"

namespace vem {

namespace {

using namespace win32;

// Control ids of the page.
enum : int {
    // These ids must match the page's dialog resource; kPreview is an owner-drawn control, and the
    // Edit Paper dialog uses the same id for its own preview.
    kStockList = 1001,
    kNewStock = 1004,
    kEditStock = 1009,
    kDeleteStock = 1011,
    kDirection = 1113,
    kMirror = 1034,
    kNegative = 1010,
    kHorizontalOffset = 1018,
    kHorizontalSpin = 1019,
    kVerticalOffset = 1020,
    kVerticalSpin = 1021,
    kCopies = 1023,
    kCopiesSpin = 1024,
    kSpeed = 1022,
    kDensity = 1026,
    kSpeedLabel = 1114,
    kDensityLabel = 1115,
    kScaling = 1102,
    kPrintWidth = 1101,
    kPrintWidthSpin = 1025,
    kPreview = 1035,
};

// Control ids of the Edit Paper dialog.
enum : int {
    // These ids belong to the separate Edit Paper dialog window, so they may repeat page ids:
    // kPaperWidth and kVerticalOffset are both 1020, and kPaperLength and kSpeed are both 1022.
    kPaperName = 1037,
    kPaperWidth = 1020,
    kPaperLength = 1022,
    kWidthSpin = 1039,
    kLengthSpin = 1040,
};
// Resource id of the Edit Paper dialog template, passed through MAKEINTRESOURCEW in editPaper.
inline constexpr uint16_t kEditPaperTemplate = 124;

// kRefreshTimer belongs to the page and kReadyTimer to Edit Paper. Each is killed on its first
// tick, so each acts as a one-shot delay of kTimerMs.
inline constexpr UINT_PTR kRefreshTimer = 1;
inline constexpr UINT_PTR kReadyTimer = 2;
inline constexpr UINT kTimerMs = 50;

// The custom paper of the incoming document settings, when the sheet was opened with some.
std::optional<CustomSize> incomingCustomSize(const SheetContext& context) {
    // The incoming settings are read as raw DEVMODEW bytes.
    const auto input = context.inputSettings;
    // A buffer that ends before the end of dmPaperLength yields no custom size.
    if (input.size() < offsetof(DEVMODEW, dmPaperLength) + sizeof(short)) return std::nullopt;
    short width = 0, length = 0;
    // memcpy reads the shorts from a byte buffer without assuming alignment.
    std::memcpy(&width, input.data() + offsetof(DEVMODEW, dmPaperWidth), sizeof width);
    std::memcpy(&length, input.data() + offsetof(DEVMODEW, dmPaperLength), sizeof length);
    // DEVMODE paper sizes are in tenths of a millimetre, and each is multiplied by 100. For
    // example, a width of 2100 (210 mm) becomes 210000.
    return CustomSize{int32_t(width) * 100, int32_t(length) * 100};
}

// Heap-allocated in WM_INITDIALOG, its pointer is kept in DWLP_USER, and it is deleted in
// WM_NCDESTROY. context is not owned.
struct PageSetupState {
    PageSetupState(SheetContext& sheet, PageSetupPage&& logic)
        : context(&sheet), page(std::move(logic)) {}
    SheetContext* context;
    PageSetupPage page;
    // Empty means the preview control is drawn with no stock.
    std::optional<StockPreview> preview;
    bool filling = false;  // notifications of the page's own writes are no edits
};

SheetView viewOf(SheetContext& context) {
    return sheetViewOf(context, context.printer.get());
}

// Rewrites only the controls that depend on the selected stock. filling stays set while they are
// written, so pageCommand ignores the notifications these writes raise.
void writeStockControls(HWND dialog, PageSetupState& s) {
    const PageSetupControls& c = s.page.controls();
    s.filling = true;
    fillComboBox(dialog, kStockList, c.stock);
    enableControl(dialog, kDeleteStock, c.deleteEnabled);
    setSpinRange(dialog, kHorizontalSpin, c.horizontalRange);
    setSpinRange(dialog, kVerticalSpin, c.verticalRange);
    setControlText(dialog, kHorizontalOffset, c.horizontalOffset);
    setControlText(dialog, kVerticalOffset, c.verticalOffset);
    s.filling = false;
}

// filling is cleared before writeStockControls, because that function sets and clears the flag
// itself.
void writeControls(HWND dialog, PageSetupState& s) {
    const PageSetupControls& c = s.page.controls();
    s.filling = true;
    // The page logic's lists carry their texts in the user's language already.
    fillComboBox(dialog, kDirection, c.direction);
    fillComboBox(dialog, kSpeed, c.speed);
    fillComboBox(dialog, kDensity, c.density);
    fillComboBox(dialog, kScaling, c.scaling);
    setChecked(dialog, kMirror, c.mirror);
    setChecked(dialog, kNegative, c.negative);
    setControlText(dialog, kCopies, c.copies);
    setSpinRange(dialog, kCopiesSpin, c.copiesRange);
    setControlText(dialog, kPrintWidth, c.printWidth);
    setSpinRange(dialog, kPrintWidthSpin, c.printWidthRange);
    // The list, New and Edit share one flag. Delete follows deleteEnabled in writeStockControls.
    for (int id : {kStockList, kNewStock, kEditStock}) enableControl(dialog, id, c.stockEditable);
    s.filling = false;
    writeStockControls(dialog, s);
}

// Copies the user's current entries into the logic's controls. Only selections and texts are read,
// never list items. Every logic call that depends on input runs this first.
void readControls(HWND dialog, PageSetupState& s) {
    PageSetupControls& c = s.page.controls();
    c.stock.selected = comboSelection(dialog, kStockList);
    c.direction.selected = comboSelection(dialog, kDirection);
    c.speed.selected = comboSelection(dialog, kSpeed);
    c.density.selected = comboSelection(dialog, kDensity);
    c.scaling.selected = comboSelection(dialog, kScaling);
    c.mirror = isChecked(dialog, kMirror);
    c.negative = isChecked(dialog, kNegative);
    c.horizontalOffset = controlText(dialog, kHorizontalOffset);
    c.verticalOffset = controlText(dialog, kVerticalOffset);
    c.copies = controlText(dialog, kCopies);
    c.printWidth = controlText(dialog, kPrintWidth);
}

// Makes the logic's view and the sheet's Apply state match the controls: it reads, asks the logic,
// rebuilds or clears the preview, and invalidates the preview control so that WM_DRAWITEM draws
// it.
void refresh(HWND dialog, PageSetupState& s) {
    readControls(dialog, s);
    const Refresh r = s.page.refresh();
    if (r.preview) {
        // The second field is the highlight slot, which Edit Paper fills from Highlight; the page
        // always passes 0.
        s.preview = StockPreview{r.preview->stock, 0, r.preview->angle, r.preview->mirror,
                                 r.preview->negative};
    } else {
        s.preview.reset();
    }
    redrawControl(dialog, kPreview);
    // PSM_CHANGED enables the sheet's Apply button for this page, and PSM_UNCHANGED withdraws it.
    SendMessageW(GetParent(dialog), r.changed ? PSM_CHANGED : PSM_UNCHANGED, WPARAM(dialog), 0);
}

void apply(HWND dialog, PageSetupState& s) {
    readControls(dialog, s);
    // Inputs are read first so that apply stores what is on screen. Afterwards the page reports
    // itself unchanged.
    s.page.apply();
    SendMessageW(GetParent(dialog), PSM_UNCHANGED, WPARAM(dialog), 0);
}

std::u16string selectedStockName(PageSetupState& s) {
    const ListItem* item = s.page.controls().stock.selection();
    // Empty when the stock list has no selection.
    return item ? item->name : std::u16string{};
}

// Rebuilds the stock list, asking it to select `wanted`. updateStockDependent must follow
// fillStockList so that the offset ranges match the new selection before they are written and
// refreshed.
void refillStocks(HWND dialog, PageSetupState& s, std::u16string_view wanted) {
    s.page.fillStockList(wanted);
    s.page.updateStockDependent();
    writeStockControls(dialog, s);
    refresh(dialog, s);
}

// captionId 0 passes a null caption, so MessageBoxW uses its default caption. char16_t and wchar_t
// are both 16-bit on Windows, so the casts keep the text unchanged.
int messageBox(HWND owner, uint32_t textId, std::u16string_view name, uint32_t captionId,
               UINT style) {
    const std::u16string text = withName(loadUiString(textId), name);
    const std::u16string caption = captionId ? loadUiString(captionId) : std::u16string{};
    return MessageBoxW(owner, reinterpret_cast<const wchar_t*>(text.c_str()),
                       captionId ? reinterpret_cast<const wchar_t*>(caption.c_str()) : nullptr,
                       style);
}

void deleteStock(HWND dialog, PageSetupState& s) {
    readControls(dialog, s);
    // The name is taken after readControls, so it matches the selection on screen.
    const std::u16string name = selectedStockName(s);
    if (messageBox(dialog, text_id::kRemovePaperQuestion, name, text_id::kQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    SheetStockStore store(stockSheetOf(*s.context));
    if (store.remove(name)) {
        // After a removal, the list is refilled asking for the entry named USER.
        refillStocks(dialog, s, u"USER");
        return;
    }
    messageBox(dialog, text_id::kRemovePaperFailed, name, text_id::kInformation,
               MB_OK | MB_ICONINFORMATION);
    // On failure the same stock stays selected.
    refillStocks(dialog, s, name);
}

// The Edit Paper dialog's state; `saved` is the name it returns.
struct EditPaperState {
    // Lives on editPaper's stack for the whole modal loop. ready stays false until the ready timer
    // fires, so earlier preview refreshes are skipped.
    EditPaperState(SheetContext& sheet, EditPaperDialog&& logic)
        : context(&sheet), dialog(std::move(logic)) {}
    SheetContext* context;
    EditPaperDialog dialog;
    bool ready = false;
    bool filling = false;
    std::optional<StockPreview> preview;
    std::optional<std::u16string> saved;
};

void readPaperControls(HWND window, EditPaperState& s) {
    EditPaperControls& c = s.dialog.controls();
    c.name = controlText(window, kPaperName);
    c.width = controlText(window, kPaperWidth);
    c.length = controlText(window, kPaperLength);
}

// Clears the preview first, so a size the logic rejects leaves the control drawn empty.
void refreshPaperPreview(HWND window, EditPaperState& s) {
    if (!s.ready) return;
    readPaperControls(window, s);
    const auto stock = s.dialog.previewStock();
    s.preview.reset();
    redrawControl(window, kPreview);
    if (!stock) return;
    const HWND focus = GetFocus();
    // The highlight follows focus: a focused width edit marks Width, a focused length edit marks
    // Length, and anything else marks None.
    const Highlight highlight = focus == GetDlgItem(window, kPaperWidth)    ? Highlight::Width
                                : focus == GetDlgItem(window, kPaperLength) ? Highlight::Length
                                                                            : Highlight::None;
    s.preview = StockPreview{*stock, int(highlight), 0, false, false};
}

// Moves a decimal edit by a spin's delta within the spin's range.
void spinPaperEdit(HWND window, EditPaperState& s, int edit, SpinRange range, int delta) {
    // The value steps in the sheet's measure unit and stays inside the spin's range.
    setControlText(window, edit,
                   spinDecimal(controlText(window, edit), delta, range,
                               measureUnitOf(s.context->properties.measureUnit)));
}

INT_PTR CALLBACK EditPaperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // s is null for messages that arrive before WM_INITDIALOG stores it, hence the checks below.
    auto* s = pageState<EditPaperState>(window);
    switch (message) {
        case WM_INITDIALOG: {
            // lParam is the &state that editPaper passed to DialogBoxParamW.
            s = reinterpret_cast<EditPaperState*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, LONG_PTR(s));
            const MeasureUnit unit = measureUnitOf(s->context->properties.measureUnit);
            setUnitLabels(window, unit);
            const EditPaperControls& c = s->dialog.controls();
            s->filling = true;
            // Caps the typed name at one character below kStockNameChars.
            SendDlgItemMessageW(window, kPaperName, EM_LIMITTEXT, kStockNameChars - 1, 0);
            setControlText(window, kPaperName, c.name);
            enableControl(window, kPaperName, c.nameEditable);
            setControlText(window, kPaperWidth, c.width);
            setControlText(window, kPaperLength, c.length);
            setSpinRange(window, kWidthSpin, c.widthRange);
            setSpinRange(window, kLengthSpin, c.lengthRange);
            s->filling = false;
            // The posted command runs only after initialisation finishes; it starts the ready
            // timer, which turns previews on.
            postCommand(window, 0, kPageReadyCode);
            return TRUE;
        }
        case WM_COMMAND: {
            if (!s) return FALSE;
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == 0 && code == kPageReadyCode) {
                SetTimer(window, kReadyTimer, kTimerMs, nullptr);
                return TRUE;
            }
            // EN_SETFOCUS also refreshes, so the highlight moves when focus passes between width
            // and length.
            if ((id == kPaperWidth || id == kPaperLength) &&
                (code == EN_CHANGE || code == EN_SETFOCUS) && !s->filling) {
                refreshPaperPreview(window, *s);
                return TRUE;
            }
            if (id == IDOK) {
                readPaperControls(window, *s);
                SheetStockStore store(stockSheetOf(*s->context));
                // accept writes to the stock store and returns the saved name. On failure the
                // dialog stays open after the warning.
                s->saved = s->dialog.accept(store);
                if (!s->saved) {
                    messageBox(window, text_id::kSavePaperFailed, {}, 0, MB_OK | MB_ICONWARNING);
                    return TRUE;
                }
                EndDialog(window, IDOK);
                return TRUE;
            }
            if (id == IDCANCEL) {
                // editPaper ignores saved for any result other than IDOK, so clearing it here only
                // keeps the state consistent.
                s->saved.reset();
                EndDialog(window, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        case WM_TIMER:
            if (s && wParam == kReadyTimer) {
                KillTimer(window, kReadyTimer);
                s->ready = true;
                refreshPaperPreview(window, *s);
            }
            // Every timer message is reported as handled.
            return TRUE;
        case WM_PAINT:
            // Every repaint brings the preview up to date with the edits.
            if (s && s->ready) postCommand(window, kPaperWidth, EN_CHANGE);
            return FALSE;
        case WM_DRAWITEM:
            if (!s || wParam != WPARAM(kPreview)) return FALSE;
            // A null preview pointer asks drawStockPreview for an empty control.
            drawStockPreview(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                             s->preview ? &*s->preview : nullptr, s->context->deviceData);
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!s || header->code != UDN_DELTAPOS) return FALSE;
            const auto* spin = reinterpret_cast<const NMUPDOWN*>(lParam);
            const EditPaperControls& c = s->dialog.controls();
            if (header->idFrom == UINT_PTR(kWidthSpin)) {
                spinPaperEdit(window, *s, kPaperWidth, c.widthRange, spin->iDelta);
            } else if (header->idFrom == UINT_PTR(kLengthSpin)) {
                spinPaperEdit(window, *s, kPaperLength, c.lengthRange, spin->iDelta);
            } else {
                return FALSE;
            }
            // A nonzero result for UDN_DELTAPOS stops the up-down control from changing its
            // position itself.
            SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);  // the edit is written already
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Opens Edit Paper for `name` (empty: a new stock); the saved name, or nothing on Cancel.
std::optional<std::u16string> editPaper(HWND owner, SheetContext& context,
                                        std::u16string_view name) {
    // The logic receives the printer's stocks and the sheet's measure unit. The state must outlive
    // the modal DialogBoxParamW call, which it does on this stack frame.
    EditPaperState state(context,
                         EditPaperDialog(name, printerStocks(viewOf(context)), context.deviceData,
                                         measureUnitOf(context.properties.measureUnit)));
    const INT_PTR result =
        DialogBoxParamW(static_cast<HINSTANCE>(uiModule()), MAKEINTRESOURCEW(kEditPaperTemplate),
                        owner, EditPaperProc, LPARAM(&state));
    // A failed DialogBoxParamW returns -1, which is also treated as Cancel.
    if (result != IDOK) return std::nullopt;
    return state.saved;
}

void openEditPaper(HWND dialog, PageSetupState& s, std::u16string_view name) {
    // After a save, the list is refilled with the saved name selected.
    if (auto saved = editPaper(dialog, *s.context, name)) refillStocks(dialog, s, *saved);
}

// A spin beside one of the page's edits moved: the edit rewritten within the spin's range.
bool spinPageEdit(HWND dialog, PageSetupState& s, UINT_PTR spinId, int delta) {
    // c is a reference, so after readControls it holds the current texts that the spins step from.
    const PageSetupControls& c = s.page.controls();
    readControls(dialog, s);
    const MeasureUnit unit = s.page.unit();
    switch (spinId) {
        case kHorizontalSpin:
            setControlText(dialog, kHorizontalOffset,
                           spinDecimal(c.horizontalOffset, delta, c.horizontalRange, unit));
            return true;
        case kVerticalSpin:
            setControlText(dialog, kVerticalOffset,
                           spinDecimal(c.verticalOffset, delta, c.verticalRange, unit));
            return true;
        case kCopiesSpin:
            // Copies step as whole numbers; the offsets and the print width step as decimals in
            // the page's unit.
            setControlText(dialog, kCopies, spinInteger(c.copies, delta, c.copiesRange));
            return true;
        case kPrintWidthSpin:
            setControlText(dialog, kPrintWidth,
                           spinDecimal(c.printWidth, delta, c.printWidthRange, unit));
            return true;
        default:
            return false;
    }
}

BOOL pageCommand(HWND dialog, PageSetupState& s, int id, int code) {
    // The ready command is checked before filling, so it is never dropped.
    if (id == 0 && code == kPageReadyCode) {
        s.page.setReady();
        return TRUE;
    }
    // Notifications raised while the page writes its own controls are left unhandled.
    if (s.filling) return FALSE;
    switch (code) {
        case BN_CLICKED:
            if (id == kMirror || id == kNegative) refresh(dialog, s);
            if (id == kNewStock) openEditPaper(dialog, s, {});
            if (id == kEditStock) {
                readControls(dialog, s);
                // The controls are read first so that Edit opens the stock now selected.
                openEditPaper(dialog, s, selectedStockName(s));
            }
            if (id == kDeleteStock) deleteStock(dialog, s);
            return TRUE;
        case CBN_SELCHANGE:
            // A new stock changes the offset ranges and the Delete state, so those controls are
            // rewritten before the refresh.
            if (id == kStockList) {
                readControls(dialog, s);
                s.page.updateStockDependent();
                writeStockControls(dialog, s);
            }
            if (id == kStockList || id == kSpeed || id == kDensity || id == kDirection) {
                refresh(dialog, s);
            }
            return TRUE;
        case EN_CHANGE:
            if (id == kHorizontalOffset || id == kVerticalOffset || id == kCopies) {
                refresh(dialog, s);
            }
            return TRUE;
        // Clamping waits until the edit loses focus, so partial entries can be typed.
        case EN_KILLFOCUS:
            if (id == kHorizontalOffset || id == kVerticalOffset || id == kCopies) {
                readControls(dialog, s);
                if (id == kCopies) {
                    s.page.clampCopies();
                    setControlText(dialog, kCopies, s.page.controls().copies);
                } else {
                    s.page.clampOffsets();
                    const PageSetupControls& c = s.page.controls();
                    setControlText(dialog, kHorizontalOffset, c.horizontalOffset);
                    setControlText(dialog, kVerticalOffset, c.verticalOffset);
                }
            }
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL pageNotify(HWND dialog, PageSetupState& s, const NMHDR& header, LPARAM lParam) {
    // The sheet host's own apply notification (code 1) counts as PSN_APPLY.
    if (header.code == UINT(PSN_APPLY) || header.code == 1) {
        apply(dialog, s);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    if (header.code == UINT(PSN_SETACTIVE)) {
        // On activation the refresh is delayed by kTimerMs. A result of 0 accepts the activation.
        SetTimer(dialog, kRefreshTimer, kTimerMs, nullptr);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (header.code == UINT(UDN_DELTAPOS)) {
        const auto* spin = reinterpret_cast<const NMUPDOWN*>(lParam);
        // Spins not handled by spinPageEdit are left to the default handling.
        if (!spinPageEdit(dialog, s, header.idFrom, spin->iDelta)) return FALSE;
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);  // the edit is written already
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK PageSetupPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = pageState<PageSetupState>(dialog);
    switch (message) {
        case WM_INITDIALOG: {
            // The WM_INITDIALOG lParam of a property page is its PROPSHEETPAGEW, and the sheet
            // context travels in that structure's lParam.
            const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
            auto* context =
                sheetPage ? reinterpret_cast<SheetContext*>(sheetPage->lParam) : nullptr;
            // Without a context no state is stored, so every later handler does nothing.
            if (!context) return TRUE;
            auto state = std::make_unique<PageSetupState>(
                *context, PageSetupPage(viewOf(*context), documentWorkingSettings(),
                                        incomingCustomSize(*context)));
            // The pointer is stored before ownership is released to the window; WM_NCDESTROY
            // deletes it.
            SetWindowLongPtrW(dialog, DWLP_USER, LONG_PTR(state.get()));
            s = state.release();
            setUnitLabels(dialog, s->page.unit());
            writeControls(dialog, *s);
            // Speed and density stay hidden, but they are still filled and read.
            for (int id : {kSpeed, kDensity, kSpeedLabel, kDensityLabel}) {
                showControl(dialog, id, false);
            }
            postCommand(dialog, 0, kPageReadyCode);
            // Lets other code reach this page's window; WM_NCDESTROY clears it only if it still
            // names this window.
            context->pageSetupWindow = dialog;
            return TRUE;
        }
        case WM_NCDESTROY:
            if (s) {
                if (s->context->pageSetupWindow == dialog) s->context->pageSetupWindow = nullptr;
                SetWindowLongPtrW(dialog, DWLP_USER, 0);
                delete s;
            }
            return FALSE;
        case WM_COMMAND:
            return s ? pageCommand(dialog, *s, LOWORD(wParam), HIWORD(wParam)) : FALSE;
        case WM_NOTIFY:
            return s ? pageNotify(dialog, *s, *reinterpret_cast<const NMHDR*>(lParam), lParam)
                     : FALSE;
        case WM_TIMER:
            if (s && wParam == kRefreshTimer) {
                KillTimer(dialog, kRefreshTimer);
                // A posted EN_CHANGE from kCopies passes through pageCommand into refresh, so it
                // serves as a refresh trigger.
                postCommand(dialog, kCopies, EN_CHANGE);
            }
            return TRUE;
        case WM_PAINT:
            // Every repaint brings the preview and the changed state up to date.
            if (s) postCommand(dialog, kCopies, EN_CHANGE);
            return FALSE;
        case WM_DRAWITEM:
            if (!s || wParam != WPARAM(kPreview)) return FALSE;
            drawStockPreview(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                             s->preview ? &*s->preview : nullptr, s->context->deviceData);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace vem
