// The WaterMark page on Windows: the switch, the picture file and the four trackbars bound to the
// working settings, and a preview of the picture at its size and place on a page.
#include <windows.h>
//
#include <commctrl.h>
#include <commdlg.h>

#include <memory>
#include <optional>
#include <string>

#include "render/imaging/watermark.h"
#include "settings/devmode.h"
#include "settings/text.h"
#include "ui/page_table.h"
#include "ui/pages/document_pages.h"
#include "ui/preview/gdiplus_canvas.h"
#include "ui/preview/picture_previews.h"
#include "ui/sheet_context.h"
#include "ui/ui_strings.h"
#include "ui/win32/pages/page_controls.h"

namespace vem {

namespace {

using namespace win32;

enum : int {
    kEnable = 1009,
    kPath = 1083,
    kBrowse = 1084,
    kBrightness = 1085,
    kScale = 1087,
    kHorizontal = 1088,
    kVertical = 1089,
    kPreviewFrame = 1095,
};

inline constexpr UINT_PTR kActivateTimer = 2;
inline constexpr UINT kTimerMs = 50;
inline constexpr uint32_t kFilterText = 2260;  // "Watermark image(*.bmp)"

struct WatermarkState {
    explicit WatermarkState(SheetContext& sheet) : context(&sheet) {}
    SheetContext* context;
    bool filling = false;  // notifications of the page's own writes are no edits
    // The picture as the preview shows it, and the file and brightness it was made from; it
    // stays when another file cannot be loaded.
    std::optional<Picture> shown;
    std::u16string shownPath;
    int shownBrightness = -1;
};

struct Trackbar {
    int id;
    int high;
};
inline constexpr Trackbar kTrackbars[] = {
    {kBrightness, 255}, {kScale, 100}, {kHorizontal, 100}, {kVertical, 100}};

int trackbarPosition(HWND dialog, int id) {
    return int(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}

void writeControls(HWND dialog, WatermarkState& s) {
    const WatermarkControls c = watermarkControls(documentWorkingSettings());
    s.filling = true;
    for (const Trackbar& t : kTrackbars) {
        SendDlgItemMessageW(dialog, t.id, TBM_SETRANGE, FALSE, MAKELPARAM(0, t.high));
        SendDlgItemMessageW(dialog, t.id, TBM_SETPAGESIZE, 0, LPARAM(10));
    }
    SendDlgItemMessageW(dialog, kBrightness, TBM_SETPOS, TRUE, c.brightness);
    SendDlgItemMessageW(dialog, kScale, TBM_SETPOS, TRUE, c.scale);
    SendDlgItemMessageW(dialog, kHorizontal, TBM_SETPOS, TRUE, c.horizontal);
    SendDlgItemMessageW(dialog, kVertical, TBM_SETPOS, TRUE, c.vertical);
    setChecked(dialog, kEnable, c.enabled);
    enableControl(dialog, kBrowse, c.enabled);
    setControlText(dialog, kPath, c.path);
    s.filling = false;
}

// Makes the preview picture when the file or the brightness changed since it was last made.
void updatePicture(WatermarkState& s, const WorkingSettings& w) {
    const std::u16string path(textView(w.watermarkPath));
    if (s.shown && path == s.shownPath && w.watermarkBrightness == s.shownBrightness) return;
    const auto loaded = loadWatermarkPicture(path);
    auto shown = loaded ? watermarkPreviewPicture(*loaded, w.watermarkBrightness) : std::nullopt;
    if (!shown) return;
    s.shown = std::move(shown);
    s.shownPath = path;
    s.shownBrightness = w.watermarkBrightness;
}

// The controls into the working values, the preview, and the changed state for the sheet.
void readControls(HWND dialog, WatermarkState& s) {
    WatermarkControls c;
    c.enabled = isChecked(dialog, kEnable);
    c.path = controlText(dialog, kPath);
    c.brightness = trackbarPosition(dialog, kBrightness);
    c.scale = trackbarPosition(dialog, kScale);
    c.horizontal = trackbarPosition(dialog, kHorizontal);
    c.vertical = trackbarPosition(dialog, kVertical);
    WorkingSettings& w = documentWorkingSettings();
    readWatermarkControls(c, w);
    if (watermarkPreviewWanted(w)) updatePicture(s, w);
    redrawControl(dialog, kPreviewFrame);
    const bool changed = watermarkChanged(w, s.context->settings);
    SendMessageW(GetParent(dialog), changed ? PSM_CHANGED : PSM_UNCHANGED, WPARAM(dialog), 0);
}

// The file dialog for a BMP picture; the chosen path goes into the path box.
void browse(HWND dialog) {
    std::u16string description = loadUiString(kFilterText);
    if (description.empty()) description = u"Watermark image(*.bmp)";
    // Two texts, each with its terminating zero, and an empty one to end the list.
    std::wstring filter(description.begin(), description.end());
    filter.append(1, L'\0').append(L"*.bmp").append(2, L'\0');
    wchar_t file[kPathChars] = {};
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = dialog;
    open.lpstrFilter = filter.c_str();
    open.lpstrFile = file;
    open.nMaxFile = kPathChars;
    // The page runs inside the printing application, whose working folder is not ours to move.
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&open)) SetDlgItemTextW(dialog, kPath, file);
}

BOOL pageCommand(HWND dialog, WatermarkState& s, int id, int code) {
    if (s.filling) return FALSE;
    if (id == kBrowse && code == BN_CLICKED) browse(dialog);
    if (id == kEnable) enableControl(dialog, kBrowse, isChecked(dialog, kEnable));
    readControls(dialog, s);
    return TRUE;
}

BOOL pageNotify(HWND dialog, WatermarkState& s, const NMHDR& header) {
    // The sheet host's own apply notification (code 1) counts as PSN_APPLY.
    if (header.code == UINT(PSN_APPLY) || header.code == 1) {
        readControls(dialog, s);
        storeWorkingSettings(documentWorkingSettings(),
                             sheetViewOf(*s.context, s.context->printer.get()));
        SendMessageW(GetParent(dialog), PSM_UNCHANGED, WPARAM(dialog), 0);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    if (header.code == UINT(PSN_SETACTIVE)) {
        SetTimer(dialog, kActivateTimer, kTimerMs, nullptr);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    return FALSE;
}

// A white page with the picture on it, outlined so that the page shows on a white dialog;
// without a picture to show, the page stays blank.
void drawPreview(const DRAWITEMSTRUCT& item, const WatermarkState& s) {
    const RECT& area = item.rcItem;
    const WorkingSettings& w = documentWorkingSettings();
    GdiplusCanvas canvas(item.hDC, area.right - area.left, area.bottom - area.top);
    const RectF page{0, 0, double(canvas.width()), double(canvas.height())};
    if (watermarkPreviewWanted(w) && s.shown) {
        drawWatermarkPicture(canvas, *s.shown, w.watermarkScale, w.watermarkX, w.watermarkY);
    } else {
        canvas.fillRect(page, 0xFFFFFFFF);
    }
    canvas.drawRect({0, 0, page.width - 1, page.height - 1}, Pen{0xFF808080});
}

}  // namespace

INT_PTR CALLBACK WatermarkPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = pageState<WatermarkState>(dialog);
    switch (message) {
        case WM_INITDIALOG: {
            SheetContext* context = sheetContextOf(lParam);
            if (!context) return TRUE;
            s = keepPageState(dialog, std::make_unique<WatermarkState>(*context),
                              &SheetContext::spareWindow);
            writeControls(dialog, *s);
            return TRUE;
        }
        case WM_NCDESTROY:
            if (s) releasePageState(dialog, s, &SheetContext::spareWindow);
            return FALSE;
        case WM_COMMAND:
            return s ? pageCommand(dialog, *s, LOWORD(wParam), HIWORD(wParam)) : FALSE;
        case WM_HSCROLL:
            if (!s) return FALSE;
            readControls(dialog, *s);
            return TRUE;
        case WM_NOTIFY:
            return s ? pageNotify(dialog, *s, *reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
        case WM_TIMER:
            if (s && wParam == kActivateTimer) {
                KillTimer(dialog, kActivateTimer);
                postCommand(dialog, 0, 0);
            }
            return TRUE;
        case WM_DRAWITEM:
            if (!s || wParam != WPARAM(kPreviewFrame)) return FALSE;
            drawPreview(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *s);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace vem
