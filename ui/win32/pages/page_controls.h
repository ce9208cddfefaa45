// What the Windows pages share: moving the page logic's values into dialog controls and back,
// the texts of the library's string table, the unit labels and drawing a stock preview.
#pragma once

#include <windows.h>
//
#include <prsht.h>
//
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "settings/device_data.h"
#include "settings/paper_stock.h"
#include "ui/pages/page_lists.h"
#include "ui/pages/units.h"
#include "ui/sheet_context.h"

namespace vem {
struct SheetContext;
}

namespace vem::win32 {

// A page's state, kept in the dialog's DWLP_USER slot from WM_INITDIALOG to WM_NCDESTROY.
template <typename State>
State* pageState(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The sheet's context a page is created with: the lParam of the PROPSHEETPAGEW that
// WM_INITDIALOG brings; nullptr without one.
inline SheetContext* sheetContextOf(LPARAM initParam) {
    const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(initParam);
    return page ? reinterpret_cast<SheetContext*>(page->lParam) : nullptr;
}

// Keeps the page's state (which has the page's `context`) until WM_NCDESTROY, and the page's
// window in `slot` of the context.
template <typename State>
State* keepPageState(HWND dialog, std::unique_ptr<State> state, HWND SheetContext::*slot) {
    SetWindowLongPtrW(dialog, DWLP_USER, LONG_PTR(state.get()));
    state->context->*slot = dialog;
    return state.release();
}

// At WM_NCDESTROY: the state freed, and the slot cleared while it still names the page.
template <typename State>
void releasePageState(HWND dialog, State* state, HWND SheetContext::*slot) {
    if (!state) return;
    if (state->context->*slot == dialog) state->context->*slot = nullptr;
    SetWindowLongPtrW(dialog, DWLP_USER, 0);
    delete state;
}

// `format` with its one "%ws" replaced by `name`.
std::u16string withName(std::u16string_view format, std::u16string_view name);

std::u16string controlText(HWND dialog, int id);
void setControlText(HWND dialog, int id, std::u16string_view text);

// A drop-down list with the items of `list` (item data: the item's index) and its selection.
void fillComboBox(HWND dialog, int id, const ListControl& list);
int comboSelection(HWND dialog, int id);

bool isChecked(HWND dialog, int id);
void setChecked(HWND dialog, int id, bool checked);
void enableControl(HWND dialog, int id, bool enabled);
void showControl(HWND dialog, int id, bool shown);

// An up-down control's range (the page writes its edit itself, so no buddy integer).
void setSpinRange(HWND dialog, int id, SpinRange range);

// The unit labels of the dialog that exist show "mm", "cm" or "inch".
void setUnitLabels(HWND dialog, MeasureUnit unit);

// What a stock preview frame shows; without a stock the frame is left blank.
struct StockPreview {
    PaperStock stock{};
    int highlight = 0;
    int angle = 0;
    bool mirror = false;
    bool negative = false;
};

// Draws an owner-drawn preview frame over its whole area. The frame draws itself whenever it
// is painted, so the preview survives the frame's own repaint.
void drawStockPreview(const DRAWITEMSTRUCT& item, const StockPreview* preview,
                      const DeviceData& device);
// Asks the frame control `id` to draw itself again.
void redrawControl(HWND dialog, int id);

// A message box with the texts of `textId` and `captionId` (0: no caption of its own); the
// button the user pressed.
int showMessage(HWND owner, uint32_t textId, uint32_t captionId, UINT style);

// Posts the dialog a WM_COMMAND with that control id and notification code.
void postCommand(HWND dialog, int id, int code);

// The notification code the pages post to themselves once their controls are filled.
inline constexpr int kPageReadyCode = 0x401;

}  // namespace vem::win32
