// GDI+ drawing of the previews. Drawing errors are ignored: a preview that cannot be drawn
// leaves the frame as it was.
#include "ui/preview/gdiplus_canvas.h"

// GDI+ names COM types that the lean <windows.h> leaves out.
#include <objidl.h>
//
#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace vem {

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// Owns a GDI+ pen for one drawing call: width in pixels, the same cap at both ends and an optional
// dash; the destructor frees it.
class PenHandle {
  public:
    explicit PenHandle(const vem::Pen& pen) {
        GdipCreatePen1(pen.colour, REAL(pen.width), UnitPixel, &pen_);
        // If creation failed, pen_ stays null and get() hands null to the drawing call, whose
        // error is ignored like any other.
        if (!pen_) return;
        const GpLineCap cap = pen.cap == LineCap::Round         ? LineCapRound
                              : pen.cap == LineCap::ArrowAnchor ? LineCapArrowAnchor
                                                                : LineCapFlat;
        GdipSetPenStartCap(pen_, cap);
        GdipSetPenEndCap(pen_, cap);
        if (pen.dashed) GdipSetPenDashStyle(pen_, DashStyleDash);
    }
    ~PenHandle() {
        if (pen_) GdipDeletePen(pen_);
    }
    GpPen* get() const { return pen_; }

  private:
    GpPen* pen_ = nullptr;
};

// Owns a solid-colour brush; a solid fill is a kind of GDI+ brush, so it is handed out through the
// base pointer.
class BrushHandle {
  public:
    explicit BrushHandle(Argb colour) { GdipCreateSolidFill(colour, &brush_); }
    ~BrushHandle() {
        if (brush_) GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush_));
    }
    GpBrush* get() const { return reinterpret_cast<GpBrush*>(brush_); }

  private:
    GpSolidFill* brush_ = nullptr;
};

// Four quarter arcs of size 2r x 2r in the corners, joined by straight edges.
GpPath* roundedPath(const vem::RectF& r, double radius) {
    // Null when no path can be made; otherwise the caller must delete the path.
    GpPath* path = nullptr;
    if (GdipCreatePath(FillModeAlternate, &path) != Ok) return nullptr;
    const REAL d = REAL(2 * radius), x = REAL(r.x), y = REAL(r.y);
    const REAL right = REAL(r.x + r.width) - d, bottom = REAL(r.y + r.height) - d;
    // GDI+ angles run clockwise from the positive x-axis, so the arcs go top-left, top-right,
    // bottom-right, bottom-left, each joined to the last by a straight edge; radius 6 gives 12 by
    // 12 arc boxes, the right ones at r.x + r.width - 12.
    GdipAddPathArc(path, x, y, d, d, 180, 90);
    GdipAddPathArc(path, right, y, d, d, 270, 90);
    GdipAddPathArc(path, right, bottom, d, d, 0, 90);
    GdipAddPathArc(path, x, bottom, d, d, 90, 90);
    // Closing adds the left edge back to the first arc.
    GdipClosePathFigure(path);
    return path;
}

}  // namespace

// The scale is prepended so every coordinate a preview gives is multiplied by it, while width()
// and height() report the client size divided by it, truncated: 392 x 520 at scale 2 measures 196
// x 260.
GdiplusCanvas::GdiplusCanvas(HDC dc, int width, int height, double scale)
    : width_(int(width / scale)), height_(int(height / scale)) {
    GdipCreateFromHDC(dc, &graphics_);
    if (graphics_ && scale != 1) {
        GdipScaleWorldTransform(graphics_, REAL(scale), REAL(scale), MatrixOrderPrepend);
    }
}

GdiplusCanvas::GdiplusCanvas(int width, int height) : width_(width), height_(height) {
    // Stride 0 with no pixel memory lets GDI+ allocate the bitmap; if that fails graphics_ stays
    // null and every drawing call returns at once.
    if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap_) ==
        Ok) {
        GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(bitmap_), &graphics_);
    }
    if (graphics_) GdipGraphicsClear(graphics_, 0xFFFFFFFF);
}

GdiplusCanvas::~GdiplusCanvas() {
    // The graphics is deleted before the bitmap it draws on.
    if (graphics_) GdipDeleteGraphics(graphics_);
    if (bitmap_) GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap_));
}

double GdiplusCanvas::dpiX() const {
    // 96 stands when there is no graphics or the query fails.
    REAL dpi = 96;
    if (graphics_) GdipGetDpiX(graphics_, &dpi);
    return dpi;
}

void GdiplusCanvas::fillRect(const vem::RectF& r, Argb colour) {
    if (!graphics_) return;
    BrushHandle brush(colour);
    GdipFillRectangle(graphics_, brush.get(), REAL(r.x), REAL(r.y), REAL(r.width), REAL(r.height));
}

void GdiplusCanvas::drawRect(const vem::RectF& r, const vem::Pen& pen) {
    if (!graphics_) return;
    PenHandle p(pen);
    GdipDrawRectangle(graphics_, p.get(), REAL(r.x), REAL(r.y), REAL(r.width), REAL(r.height));
}

void GdiplusCanvas::fillRoundedRect(const vem::RectF& r, double radius, Argb colour) {
    GpPath* path = graphics_ ? roundedPath(r, radius) : nullptr;
    if (!path) return;
    BrushHandle brush(colour);
    GdipFillPath(graphics_, brush.get(), path);
    GdipDeletePath(path);
}

void GdiplusCanvas::drawRoundedRect(const vem::RectF& r, double radius, const vem::Pen& pen) {
    GpPath* path = graphics_ ? roundedPath(r, radius) : nullptr;
    if (!path) return;
    PenHandle p(pen);
    GdipDrawPath(graphics_, p.get(), path);
    GdipDeletePath(path);
}

void GdiplusCanvas::drawLine(double x1, double y1, double x2, double y2, const vem::Pen& pen) {
    if (!graphics_) return;
    PenHandle p(pen);
    GdipDrawLine(graphics_, p.get(), REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

void GdiplusCanvas::drawText(std::u16string_view text, std::string_view family, double points,
                             Argb colour, const TextPlacement& at) {
    if (!graphics_) return;
    // The family is widened one byte per character, so only plain ASCII names come through
    // unchanged.
    const std::wstring name(family.begin(), family.end());
    GpFontFamily* fontFamily = nullptr;
    // A system without the font draws with its own sans-serif font.
    if (GdipCreateFontFamilyFromName(name.c_str(), nullptr, &fontFamily) != Ok) {
        GdipGetGenericFontFamilySansSerif(&fontFamily);
    }
    GpFont* font = nullptr;
    if (fontFamily) GdipCreateFont(fontFamily, REAL(points), FontStyleRegular, UnitPoint, &font);
    if (font) {
        BrushHandle brush(colour);
        const REAL cx = REAL(at.centreX), cy = REAL(at.centreY);
        // The turn is undone afterwards, keeping the canvas's own scale.
        GraphicsState state = 0;
        // The saved state holds the canvas's own scale; restoring it after the string drops only
        // the turn.
        GdipSaveGraphics(graphics_, &state);
        // Prepended transforms act on points in reverse order: moved so the centre is the origin,
        // then mirrored, then turned by the angle, then moved back.
        GdipTranslateWorldTransform(graphics_, cx, cy, MatrixOrderPrepend);
        GdipRotateWorldTransform(graphics_, REAL(at.angle), MatrixOrderPrepend);
        if (at.mirror) GdipScaleWorldTransform(graphics_, -1, 1, MatrixOrderPrepend);
        GdipTranslateWorldTransform(graphics_, -cx, -cy, MatrixOrderPrepend);
        const std::wstring wide(text.begin(), text.end());
        // A zero-sized layout rectangle lets the string run from the origin without wrapping or
        // clipping.
        const Gdiplus::RectF layout(REAL(at.originX), REAL(at.originY), 0, 0);
        GdipDrawString(graphics_, wide.c_str(), INT(wide.size()), font, &layout, nullptr,
                       brush.get());
        GdipRestoreGraphics(graphics_, state);
        GdipDeleteFont(font);
    }
    if (fontFamily) GdipDeleteFontFamily(fontFamily);
}

void GdiplusCanvas::drawPicture(const uint8_t* bgr, int width, int height, int stride,
                                const vem::RectF& target) {
    if (!graphics_ || width <= 0 || height <= 0) return;
    // 24-bit GDI+ rows are blue, green, red like ours, but 4-byte aligned.
    const int pitch = (width * 3 + 3) & ~3;
    std::vector<BYTE> rows(std::size_t(pitch) * height);
    for (int y = 0; y < height; ++y) {
        // Each row is copied on its own, so the caller's stride may be any value of at least three
        // bytes per pixel.
        std::memcpy(&rows[std::size_t(y) * pitch], bgr + std::size_t(y) * stride, width * 3);
    }
    GpBitmap* picture = nullptr;
    // The bitmap uses these rows in place, so it is disposed of before rows goes out of scope.
    if (GdipCreateBitmapFromScan0(width, height, pitch, PixelFormat24bppRGB, rows.data(),
                                  &picture) != Ok) {
        return;
    }
    GdipDrawImageRect(graphics_, reinterpret_cast<GpImage*>(picture), REAL(target.x),
                      REAL(target.y), REAL(target.width), REAL(target.height));
    GdipDisposeImage(reinterpret_cast<GpImage*>(picture));
}

Argb GdiplusCanvas::pixel(int x, int y) {
    ARGB colour = 0;
    // Bounds are the bitmap's own size; a canvas on a device context has no bitmap and always
    // answers 0.
    if (!bitmap_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Drawing may still be queued; a synchronous flush makes it reach the bitmap before the read.
    if (graphics_) GdipFlush(graphics_, FlushIntentionSync);
    GdipBitmapGetPixel(bitmap_, x, y, &colour);
    return colour;
}

}  // namespace vem
