// Windows: GDI+ for the previews and page notifications.
#include <windows.h>
// GDI+ names COM types that the lean <windows.h> leaves out.
#include <objidl.h>
//
#include <gdiplus.h>

#include "ui/sheet_platform.h"

namespace vem {

uintptr_t startPreviewGraphics() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 0;
    return token;
}

void stopPreviewGraphics(uintptr_t token) {
    if (token != 0) Gdiplus::GdiplusShutdown(token);
}

void notifyApply(HWND window) {
    NMHDR header{};
    header.hwndFrom = window;
    header.code = static_cast<UINT>(PSN_APPLY);
    SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

}  // namespace vem
