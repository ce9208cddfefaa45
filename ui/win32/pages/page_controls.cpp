// The Windows pages' control helpers.
#include "ui/win32/pages/page_controls.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/pages/page_strings.h"
#include "ui/preview/draw_objects.h"
#include "ui/preview/gdiplus_canvas.h"
#include "ui/ui_strings.h"

namespace vem::win32 {

namespace {

// Copies the text into the caller's buffer and returns that buffer's null-terminated storage as
// wchar_t, which is 16 bits on Windows. The pointer stays valid until the buffer is next changed,
// so each use must finish before the next call.
const wchar_t* wide(std::u16string_view text, std::u16string& buffer) {
    buffer.assign(text);
    return reinterpret_cast<const wchar_t*>(buffer.c_str());
}

}  // namespace

// Replaces only the first "%ws", and returns a format without one unchanged. For example, "Printer
// %ws" with the name "A" gives "Printer A".
std::u16string withName(std::u16string_view format, std::u16string_view name) {
    std::u16string text(format);
    if (const auto at = text.find(u"%ws"); at != std::u16string::npos) text.replace(at, 3, name);
    return text;
}

// Asks for the length first, reads into length + 1 characters to leave room for the terminator,
// then trims to the count GetWindowTextW actually copied. A missing control or empty text gives an
// empty string.
std::u16string controlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const int length = control ? GetWindowTextLengthW(control) : 0;
    if (length <= 0) return {};
    std::u16string text(size_t(length) + 1, u'\0');
    const int got = GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(got > 0 ? size_t(got) : 0);
    return text;
}

void setControlText(HWND dialog, int id, std::u16string_view text) {
    std::u16string buffer;
    SetDlgItemTextW(dialog, id, wide(text, buffer));
}

// Each row's item data holds its index in list.items, so comboSelection returns that index even if
// the box reorders rows. A row that fails to be added gets no data.
void fillComboBox(HWND dialog, int id, const ListControl& list) {
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    std::u16string buffer;
    for (size_t i = 0; i < list.items.size(); ++i) {
        const LRESULT at = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0,
                                               LPARAM(wide(list.items[i].text, buffer)));
        if (at >= 0) SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, WPARAM(list.selected), 0);
}

int comboSelection(HWND dialog, int id) {
    const LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    // Returns -1 when nothing is selected.
    if (at == CB_ERR) return -1;
    return int(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, WPARAM(at), 0));
}

bool isChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void setChecked(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void enableControl(HWND dialog, int id, bool enabled) {
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enabled);
}

void showControl(HWND dialog, int id, bool shown) {
    if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void setSpinRange(HWND dialog, int id, SpinRange range) {
    SendDlgItemMessageW(dialog, id, UDM_SETRANGE32, WPARAM(range.low), LPARAM(range.high));
}

void setUnitLabels(HWND dialog, MeasureUnit unit) {
    // The unit's text id is kFirstUnitName plus the unit's value. Any of the labels 1106 to 1111
    // that this dialog lacks are skipped.
    const std::u16string name = loadUiString(text_id::kFirstUnitName + uint32_t(unit));
    for (int id = 1106; id <= 1111; ++id) {
        if (GetDlgItem(dialog, id)) setControlText(dialog, id, name);
    }
}

void drawStockPreview(const DRAWITEMSTRUCT& item, const StockPreview* preview,
                      const DeviceData& device) {
    const RECT& area = item.rcItem;
    if (!preview) {
        FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    // The drawing is laid out for a frame of kStockPreviewWidth x kStockPreviewHeight pixels; a
    // smaller frame (dialog units are smaller under some system fonts) gets it shrunk to fit
    // rather than cut off.
    const int width = area.right - area.left, height = area.bottom - area.top;
    // For example, a frame three quarters of kStockPreviewWidth wide, and tall enough, gives a
    // scale of 0.75. Larger frames keep 1, so the drawing is never enlarged. An empty frame gives
    // 0 or less, which falls back to 1.
    const double scale =
        std::min({1.0, double(width) / kStockPreviewWidth, double(height) / kStockPreviewHeight});
    GdiplusCanvas canvas(item.hDC, width, height, scale > 0 ? scale : 1);
    DrawObjects(canvas, preview->stock, device, preview->highlight, preview->angle, preview->mirror,
                preview->negative);
}

void redrawControl(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id)) InvalidateRect(control, nullptr, FALSE);
}

// With captionId 0, MessageBoxW receives a null caption and uses its default title.
int showMessage(HWND owner, uint32_t textId, uint32_t captionId, UINT style) {
    const std::u16string text = loadUiString(textId);
    const std::u16string caption = captionId ? loadUiString(captionId) : std::u16string{};
    return MessageBoxW(owner, reinterpret_cast<const wchar_t*>(text.c_str()),
                       captionId ? reinterpret_cast<const wchar_t*>(caption.c_str()) : nullptr,
                       style);
}

// Posted, so it arrives after the messages already queued, including those that fill the controls.
// The pages post id 0 with kPageReadyCode this way. lParam carries the control's window, or null
// when the dialog has no such control.
void postCommand(HWND dialog, int id, int code) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(dialog, id)));
}

}  // namespace vem::win32
