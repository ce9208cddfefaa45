// The About page of both sheets: the picture, the product and version, and the maker's notice
// on white.
#include <windows.h>

#include "ui/page_table.h"
#include "ui/ui_strings.h"
#include "ui/win32/pages/page_controls.h"

namespace vem {

namespace {

using namespace win32;

constexpr uint32_t kNoticeText = 2252;

HBRUSH whiteBrush() {
    // Kept for the life of the module; a stock brush needs no freeing.
    static const HBRUSH brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return brush;
}

}  // namespace

INT_PTR CALLBACK AboutPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            setControlText(dialog, 1000, u"Kalto Windows Driver 1.1");
            setControlText(dialog, 1001, u"2024.04.07.1");
            setControlText(dialog, 1002, loadUiString(kNoticeText));
            return TRUE;
        case WM_ERASEBKGND: {
            RECT area{};
            GetClientRect(dialog, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area, whiteBrush());
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG:
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<INT_PTR>(whiteBrush());
        default:
            return FALSE;
    }
}

}  // namespace vem
