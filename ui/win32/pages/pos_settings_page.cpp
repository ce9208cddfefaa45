// The point-of-sale Printer Settings page on Windows: the receipt printer's actions around a job
// (cash drawer, cutter, density, alarm, logos, paper feed, paper saving) moved between the
// working settings and the dialog's controls.
#include <windows.h>
//
#include <commctrl.h>

#include <memory>

#include "ui/page_table.h"
#include "ui/pages/document_pages.h"
#include "ui/pages/page_strings.h"
#include "ui/sheet_context.h"
#include "ui/win32/pages/page_controls.h"

namespace vem {

namespace {

using namespace win32;

// Control ids of the page.
enum : int {
    // These ids must match the page's dialog resource.
    kCashDrawer = 1082,
    kCutter = 1083,
    kDensity = 1084,
    kAlarm = 1085,
    kTopLogoId = 1022,
    kTopLogoSize = 1023,
    kTopLogoAlign = 1026,
    kBottomLogoId = 1024,
    kBottomLogoSize = 1025,
    kBottomLogoAlign = 1027,
    kFeedBeforeWhen = 1106,
    kFeedBeforeAmount = 1098,
    kFeedBeforeSpin = 1099,
    kFeedAfterWhen = 1105,
    kFeedAfterAmount = 1100,
    kFeedAfterSpin = 1101,
    kPaperSaving = 1107,
};

// The page's lists: control id and the list of the page logic that fills it.
struct PosList {
    int id;
    ListControl PosControls::*list;
};
const PosList kLists[] = {
    {kCashDrawer, &PosControls::cashDrawer},
    {kCutter, &PosControls::cutter},
    {kDensity, &PosControls::density},
    {kAlarm, &PosControls::alarm},
    {kTopLogoId, &PosControls::topLogoId},
    {kTopLogoSize, &PosControls::topLogoSize},
    {kTopLogoAlign, &PosControls::topLogoAlign},
    {kBottomLogoId, &PosControls::bottomLogoId},
    {kBottomLogoSize, &PosControls::bottomLogoSize},
    {kBottomLogoAlign, &PosControls::bottomLogoAlign},
    {kFeedBeforeWhen, &PosControls::feedBeforeWhen},
    {kFeedAfterWhen, &PosControls::feedAfterWhen},
    {kPaperSaving, &PosControls::paperSaving},
};

// context is not owned. controls is built from the working settings when the page opens.
struct PosState {
    SheetContext* context;
    PosControls controls;
    bool filling = false;  // notifications of the page's own writes are no edits
};

// Each amount edit and its spin are enabled together, following the logic's feedBeforeEnabled and
// feedAfterEnabled.
void enableAmounts(HWND dialog, const PosControls& c) {
    enableControl(dialog, kFeedBeforeAmount, c.feedBeforeEnabled());
    enableControl(dialog, kFeedBeforeSpin, c.feedBeforeEnabled());
    enableControl(dialog, kFeedAfterAmount, c.feedAfterEnabled());
    enableControl(dialog, kFeedAfterSpin, c.feedAfterEnabled());
}

void writeAmounts(HWND dialog, PosState& s) {
    // filling covers the two writes, so pageCommand ignores their EN_CHANGE notifications.
    s.filling = true;
    setControlText(dialog, kFeedBeforeAmount, s.controls.feedBeforeDistance);
    setControlText(dialog, kFeedAfterAmount, s.controls.feedAfterDistance);
    s.filling = false;
}

void writeControls(HWND dialog, PosState& s) {
    s.filling = true;
    for (const PosList& l : kLists) {
        fillComboBox(dialog, l.id, s.controls.*l.list);
    }
    // Both spins share the fixed kFeedAmountRange, whatever the selections are.
    setSpinRange(dialog, kFeedBeforeSpin, kFeedAmountRange);
    setSpinRange(dialog, kFeedAfterSpin, kFeedAmountRange);
    s.filling = false;
    writeAmounts(dialog, s);
    enableAmounts(dialog, s.controls);
}

void readControls(HWND dialog, PosState& s) {
    // Every read also passes the controls into the shared working settings through
    // readPosControls.
    for (const PosList& l : kLists) (s.controls.*l.list).selected = comboSelection(dialog, l.id);
    s.controls.feedBeforeDistance = controlText(dialog, kFeedBeforeAmount);
    s.controls.feedAfterDistance = controlText(dialog, kFeedAfterAmount);
    readPosControls(s.controls, documentWorkingSettings());
}

void updateChangedState(HWND dialog, PosState& s) {
    readControls(dialog, s);
    // Apply is offered while the working settings differ from the sheet's stored settings.
    const bool changed = posChanged(documentWorkingSettings(), s.context->settings);
    SendMessageW(GetParent(dialog), changed ? PSM_CHANGED : PSM_UNCHANGED, WPARAM(dialog), 0);
}

BOOL pageCommand(HWND dialog, PosState& s, int id, int code) {
    // Apart from the page's own writes, every command, whatever its code, ends in
    // updateChangedState.
    if (s.filling) return FALSE;
    // Amounts are clamped only when their edit loses focus.
    if (code == EN_KILLFOCUS && (id == kFeedBeforeAmount || id == kFeedAfterAmount)) {
        readControls(dialog, s);
        clampFeedAmounts(s.controls);
        writeAmounts(dialog, s);
    }
    // A change to a When list can enable or disable its amount.
    if (code == CBN_SELCHANGE && (id == kFeedBeforeWhen || id == kFeedAfterWhen)) {
        readControls(dialog, s);
        enableAmounts(dialog, s.controls);
    }
    updateChangedState(dialog, s);
    return TRUE;
}

BOOL pageNotify(HWND dialog, PosState& s, const NMHDR& header, LPARAM lParam) {
    // The sheet host's own apply notification (code 1) counts as PSN_APPLY.
    if (header.code == UINT(PSN_APPLY) || header.code == 1) {
        readControls(dialog, s);
        // The working settings are copied into the sheet's settings, so afterwards posChanged
        // should find no difference, and the page reports itself unchanged.
        storePosSettings(documentWorkingSettings(), s.context->settings);
        SendMessageW(GetParent(dialog), PSM_UNCHANGED, WPARAM(dialog), 0);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    if (header.code != UINT(UDN_DELTAPOS)) return FALSE;
    // Only the two feed spins map to an edit; any other spin id gives 0.
    const int edit = header.idFrom == UINT_PTR(kFeedBeforeSpin)  ? kFeedBeforeAmount
                     : header.idFrom == UINT_PTR(kFeedAfterSpin) ? kFeedAfterAmount
                                                                 : 0;
    if (edit == 0) return FALSE;
    const auto* spin = reinterpret_cast<const NMUPDOWN*>(lParam);
    // Amounts step as whole numbers within kFeedAmountRange.
    setControlText(dialog, edit,
                   spinInteger(controlText(dialog, edit), spin->iDelta, kFeedAmountRange));
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);  // the edit is written already
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK PosSettingsPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = pageState<PosState>(dialog);
    switch (message) {
        case WM_INITDIALOG: {
            SheetContext* context = sheetContextOf(lParam);
            if (!context) return TRUE;
            WorkingSettings& working = documentWorkingSettings();
            // The working settings are loaded from the sheet before posControls builds the page's
            // lists from them.
            loadPosSettings(working, context->settings);
            // keepPageState stores the state with the window and records it in posWindow;
            // releasePageState in WM_NCDESTROY undoes both.
            s = keepPageState(dialog,
                              std::make_unique<PosState>(PosState{context, posControls(working)}),
                              &SheetContext::posWindow);
            // The amounts are whole millimetres whatever the printer's measure unit, so their
            // labels keep the resource's "mm".
            writeControls(dialog, *s);
            // The initial state is checked at once, so Apply starts correct.
            updateChangedState(dialog, *s);
            return TRUE;
        }
        case WM_NCDESTROY:
            releasePageState(dialog, s, &SheetContext::posWindow);
            return FALSE;
        case WM_COMMAND:
            return s ? pageCommand(dialog, *s, LOWORD(wParam), HIWORD(wParam)) : FALSE;
        case WM_NOTIFY:
            return s ? pageNotify(dialog, *s, *reinterpret_cast<const NMHDR*>(lParam), lParam)
                     : FALSE;
        default:
            return FALSE;
    }
}

}  // namespace vem
