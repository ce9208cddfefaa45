// The Graphics page on Windows: the dither radios, brightness and contrast trackbars and the
// low-resolution box bound to the working settings, and the sample picture processed the way the
// rendering library will process the page.
#include <windows.h>
//
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "render/imaging/watermark.h"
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
    kSampleFrame = 1036,
    kShowOriginal = 1009,
    kBrightness = 1030,
    kContrast = 1031,
    kBrightnessValue = 1041,
    kContrastValue = 1043,
    kLowResEnhance = 1025,
};
inline constexpr uint16_t kSampleBitmap = 112;

struct GraphicsState {
    explicit GraphicsState(SheetContext& sheet) : context(&sheet) {}
    SheetContext* context;
    GraphicsControls controls;
    std::optional<Picture> sample;   // bitmap 112, as the resource holds it
    std::optional<Picture> preview;  // the sample with the current choices
    bool ready = false;              // the page's own posted command has arrived
};

// Bitmap 112 of the library. A bitmap resource is a BMP file without its file header, so the
// header is put back and the picture reader that reads BMP files decodes it.
std::optional<Picture> loadSample() {
    auto* module = static_cast<HMODULE>(uiModule());
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kSampleBitmap), RT_BITMAP);
    const DWORD size = found ? SizeofResource(module, found) : 0;
    HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes || size < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    BITMAPINFOHEADER info;
    std::memcpy(&info, bytes, sizeof info);
    if (info.biSize < sizeof info || info.biSize > size) return std::nullopt;
    uint64_t colours = info.biClrUsed;
    if (colours == 0 && info.biBitCount <= 8) colours = uint64_t(1) << info.biBitCount;
    uint64_t tableBytes = colours * sizeof(RGBQUAD);
    if (info.biCompression == BI_BITFIELDS && info.biSize == sizeof info) tableBytes += 12;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = DWORD(sizeof file + size);
    const uint64_t pixelsAt = sizeof file + info.biSize + tableBytes;
    if (pixelsAt > file.bfSize) return std::nullopt;
    file.bfOffBits = DWORD(pixelsAt);
    std::vector<uint8_t> whole(sizeof file + size);
    std::memcpy(whole.data(), &file, sizeof file);
    std::memcpy(whole.data() + sizeof file, bytes, size);
    return decodeWatermarkPicture(whole);
}

void setupTrackbar(HWND dialog, int id) {
    SendDlgItemMessageW(dialog, id, TBM_SETRANGE, FALSE, MAKELPARAM(0, 200));
    for (int tick = 10; tick < 200; tick += 10) {
        SendDlgItemMessageW(dialog, id, TBM_SETTIC, 0, LPARAM(tick));
    }
    SendDlgItemMessageW(dialog, id, TBM_SETPAGESIZE, 0, LPARAM(10));
}

int trackbarPosition(HWND dialog, int id) {
    return int(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}

void updatePreview(HWND dialog, GraphicsState& s) {
    if (s.sample) {
        const WorkingSettings& w = documentWorkingSettings();
        s.preview = graphicsPreview(
            *s.sample, {w.contrast, w.brightness, w.ditherMethod, s.controls.showOriginal});
    }
    redrawControl(dialog, kSampleFrame);
}

// The working values into the labels, radios and trackbars, and the preview.
void writeControls(HWND dialog, GraphicsState& s) {
    const WorkingSettings& w = documentWorkingSettings();
    const bool showOriginal = s.controls.showOriginal;
    s.controls = graphicsControls(w);
    s.controls.showOriginal = showOriginal;
    SetDlgItemInt(dialog, kBrightnessValue, UINT(int(w.brightness)), TRUE);
    SetDlgItemInt(dialog, kContrastValue, UINT(int(w.contrast)), TRUE);
    for (const DitherRadio& r : kDitherRadios) {
        setChecked(dialog, r.controlId, s.controls.checkedRadio == r.controlId);
    }
    SendDlgItemMessageW(dialog, kBrightness, TBM_SETPOS, TRUE, s.controls.brightnessPosition);
    SendDlgItemMessageW(dialog, kContrast, TBM_SETPOS, TRUE, s.controls.contrastPosition);
    updatePreview(dialog, s);
}

// The controls into the working values; nothing before the page is ready, so that the
// controls' first filling is never taken for an edit.
void readControls(HWND dialog, GraphicsState& s) {
    if (!s.ready) return;
    GraphicsControls& c = s.controls;
    c.brightnessPosition = trackbarPosition(dialog, kBrightness);
    c.contrastPosition = trackbarPosition(dialog, kContrast);
    c.checkedRadio.reset();
    for (const DitherRadio& r : kDitherRadios) {
        if (isChecked(dialog, r.controlId)) {
            c.checkedRadio = r.controlId;
            break;
        }
    }
    c.lowResEnhance = isChecked(dialog, kLowResEnhance);
    readGraphicsControls(c, documentWorkingSettings());
}

SheetView viewOf(SheetContext& context) {
    return sheetViewOf(context, context.printer.get());
}

void notifyChanged(HWND dialog, GraphicsState& s) {
    const bool changed = pageSetupChanged(documentWorkingSettings(), viewOf(*s.context));
    SendMessageW(GetParent(dialog), changed ? PSM_CHANGED : PSM_UNCHANGED, WPARAM(dialog), 0);
}

bool isDitherRadio(int id) {
    for (const DitherRadio& r : kDitherRadios) {
        if (r.controlId == id) return true;
    }
    return false;
}

BOOL pageCommand(HWND dialog, GraphicsState& s, int id, int code) {
    if (id == 0 && code == kPageReadyCode) {
        s.ready = true;
        return TRUE;
    }
    if (code != BN_CLICKED) return FALSE;
    if (isDitherRadio(id) || id == kShowOriginal) {
        s.controls.showOriginal = isChecked(dialog, kShowOriginal);
        readControls(dialog, s);
        updatePreview(dialog, s);
    } else if (id == kLowResEnhance) {
        readControls(dialog, s);
    } else {
        return FALSE;
    }
    notifyChanged(dialog, s);
    return TRUE;
}

BOOL pageNotify(HWND dialog, GraphicsState& s, const NMHDR& header) {
    // The sheet host's own apply notification (code 1) counts as PSN_APPLY.
    if (header.code != UINT(PSN_APPLY) && header.code != 1) return FALSE;
    readControls(dialog, s);
    storeWorkingSettings(documentWorkingSettings(), viewOf(*s.context));
    SendMessageW(GetParent(dialog), PSM_UNCHANGED, WPARAM(dialog), 0);
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
}

// The sample drawn 1:1 in the middle of its frame: scaling would blur the dots the halftoning
// made, which are what the preview is there to show.
void drawSample(const DRAWITEMSTRUCT& item, const GraphicsState& s) {
    const RECT& area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (!s.preview) return;
    const Picture& p = *s.preview;
    const int width = area.right - area.left, height = area.bottom - area.top;
    GdiplusCanvas canvas(item.hDC, width, height);
    canvas.drawPicture(p.bgr.data(), p.width, p.height, p.width * 3,
                       {double((width - p.width) / 2), double((height - p.height) / 2),
                        double(p.width), double(p.height)});
}

}  // namespace

INT_PTR CALLBACK GraphicsPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = pageState<GraphicsState>(dialog);
    switch (message) {
        case WM_INITDIALOG: {
            SheetContext* context = sheetContextOf(lParam);
            if (!context) return TRUE;
            s = keepPageState(dialog, std::make_unique<GraphicsState>(*context),
                              &SheetContext::graphicsWindow);
            s->sample = loadSample();
            setupTrackbar(dialog, kBrightness);
            setupTrackbar(dialog, kContrast);
            setChecked(dialog, kLowResEnhance, documentWorkingSettings().lowResEnhance != 0);
            writeControls(dialog, *s);
            postCommand(dialog, 0, kPageReadyCode);
            return TRUE;
        }
        case WM_NCDESTROY:
            if (s) releasePageState(dialog, s, &SheetContext::graphicsWindow);
            return FALSE;
        case WM_COMMAND:
            return s ? pageCommand(dialog, *s, LOWORD(wParam), HIWORD(wParam)) : FALSE;
        case WM_HSCROLL:
            if (!s) return FALSE;
            readControls(dialog, *s);
            writeControls(dialog, *s);
            notifyChanged(dialog, *s);
            return TRUE;
        case WM_NOTIFY:
            return s ? pageNotify(dialog, *s, *reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
        case WM_DRAWITEM:
            if (!s || wParam != WPARAM(kSampleFrame)) return FALSE;
            drawSample(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *s);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace vem
