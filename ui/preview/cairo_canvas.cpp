// Cairo drawing of the previews.
#include "ui/preview/cairo_canvas.h"

#include <cairo/cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/text.h"

namespace vem {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Arrow-anchor caps: a filled triangle twice the pen wide, its tip at the line's end.
void arrowHead(cairo_t* cr, double fromX, double fromY, double tipX, double tipY, double width) {
    const double len = std::hypot(tipX - fromX, tipY - fromY);
    // A zero-length line has no direction, so it gets no head.
    if (len <= 0) return;
    // (ux, uy) is the unit direction toward the tip and (-uy, ux) its normal. The base lies size
    // behind the tip and spreads size/2 to each side, so a pen of width 2 gives a head 4 long and
    // 4 across.
    const double ux = (tipX - fromX) / len, uy = (tipY - fromY) / len;
    const double size = 2 * width;
    cairo_move_to(cr, tipX, tipY);
    cairo_line_to(cr, tipX - ux * size - uy * size / 2, tipY - uy * size + ux * size / 2);
    cairo_line_to(cr, tipX - ux * size + uy * size / 2, tipY - uy * size - ux * size / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

CairoCanvas::CairoCanvas(int width, int height, double dpi)
    : width_(width), height_(height), dpi_(dpi) {
    // A premultiplied ARGB32 image surface, painted opaque white so that areas never drawn on read
    // back white rather than transparent.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    fillRect({0, 0, double(width), double(height)}, 0xFFFFFFFF);
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CairoCanvas::setColour(Argb c) {
    // Argb is 0xAARRGGBB, so 0x80FF0000 is red at alpha 128/255.
    cairo_set_source_rgba(cr_, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                          (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

void CairoCanvas::stroke(const Pen& pen) {
    setColour(pen.colour);
    cairo_set_line_width(cr_, pen.width);
    cairo_set_line_cap(cr_, pen.cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    // The dash is 3 pen widths on and 1 off, so it scales with the pen. A count of 0 turns dashing
    // off.
    const double dashes[] = {3 * pen.width, 1 * pen.width};
    cairo_set_dash(cr_, dashes, pen.dashed ? 2 : 0, 0);
    cairo_stroke(cr_);
    // The dash is reset after stroking so that later strokes are solid unless they ask for a dash.
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void CairoCanvas::roundedPath(const RectF& r, double radius) {
    // Starting a new sub-path keeps the first arc from being joined by a line to a current point.
    cairo_new_sub_path(cr_);
    // Four quarter arcs, clockwise from the top-right corner. Cairo joins them with straight
    // edges.
    cairo_arc(cr_, r.x + r.width - radius, r.y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr_, r.x + r.width - radius, r.y + r.height - radius, radius, 0, kPi / 2);
    cairo_arc(cr_, r.x + radius, r.y + r.height - radius, radius, kPi / 2, kPi);
    cairo_arc(cr_, r.x + radius, r.y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr_);
}

void CairoCanvas::fillRect(const RectF& r, Argb colour) {
    setColour(colour);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_fill(cr_);
}

void CairoCanvas::drawRect(const RectF& r, const Pen& pen) {
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    stroke(pen);
}

void CairoCanvas::fillRoundedRect(const RectF& r, double radius, Argb colour) {
    roundedPath(r, radius);
    setColour(colour);
    cairo_fill(cr_);
}

void CairoCanvas::drawRoundedRect(const RectF& r, double radius, const Pen& pen) {
    roundedPath(r, radius);
    stroke(pen);
}

void CairoCanvas::drawLine(double x1, double y1, double x2, double y2, const Pen& pen) {
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    stroke(pen);
    // Arrow caps stroke with butt ends, because stroke treats only Round specially. A head is then
    // filled at each end, pointing outward, in the colour stroke just set, so the heads must come
    // after stroke.
    if (pen.cap == LineCap::ArrowAnchor) {
        arrowHead(cr_, x1, y1, x2, y2, pen.width);
        arrowHead(cr_, x2, y2, x1, y1, pen.width);
    }
}

void CairoCanvas::drawText(std::u16string_view text, std::string_view family, double points,
                           Argb colour, const TextPlacement& at) {
    const std::string utf8 = platform::toAnsi(text);  // UTF-8 on Linux
    const std::string face(family);
    // save/restore keeps the transform, font and colour from affecting later drawing.
    cairo_save(cr_);
    // Rotation and mirroring pivot on the centre: translate there, rotate by the angle converted
    // from degrees, flip x when mirrored, then translate back.
    cairo_translate(cr_, at.centreX, at.centreY);
    cairo_rotate(cr_, at.angle * kPi / 180);
    if (at.mirror) cairo_scale(cr_, -1, 1);
    cairo_translate(cr_, -at.centreX, -at.centreY);
    cairo_select_font_face(cr_, face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // A point is 1/72 inch, so at 96 dpi a 9-point font is 12 units tall.
    cairo_set_font_size(cr_, points * dpi_ / 72);
    cairo_font_extents_t extents;
    cairo_font_extents(cr_, &extents);
    // The origin is the top of the layout box; Cairo places text on its baseline.
    cairo_move_to(cr_, at.originX, at.originY + extents.ascent);
    setColour(colour);
    cairo_show_text(cr_, utf8.c_str());
    cairo_restore(cr_);
}

void CairoCanvas::drawPicture(const uint8_t* bgr, int width, int height, int stride,
                              const RectF& target) {
    // An empty source or target draws nothing.
    if (width <= 0 || height <= 0 || target.width <= 0 || target.height <= 0) return;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return;
    }
    cairo_surface_flush(picture);
    uint8_t* data = cairo_image_surface_get_data(picture);
    const int pitch = cairo_image_surface_get_stride(picture);
    // Source rows are B,G,R bytes with their own stride. Cairo's RGB24 rows use its own stride and
    // hold each pixel as a native-endian 32-bit 0xXXRRGGBB word, so the bytes are reordered into
    // that word.
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = bgr + std::size_t(y) * stride;
        auto* out = reinterpret_cast<uint32_t*>(data + std::size_t(y) * pitch);
        for (int x = 0; x < width; ++x, in += 3) {
            out[x] = 0xFF000000u | (uint32_t(in[2]) << 16) | (uint32_t(in[1]) << 8) | in[0];
        }
    }
    cairo_surface_mark_dirty(picture);
    cairo_save(cr_);
    cairo_translate(cr_, target.x, target.y);
    // The picture's width x height is mapped onto the target, so a 100-pixel-wide picture in a
    // 50-wide target is drawn at half size.
    cairo_scale(cr_, target.width / width, target.height / height);
    cairo_set_source_surface(cr_, picture, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(picture);
}

Argb CairoCanvas::pixel(int x, int y) {
    // Coordinates outside the surface give 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Flushing makes drawing still pending visible in the pixel data.
    cairo_surface_flush(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    if (data == nullptr) return 0;
    const int pitch = cairo_image_surface_get_stride(surface_);
    uint32_t v;
    // Rows are pitch bytes apart and pixels 4 bytes each. The word is Cairo's premultiplied ARGB32
    // value in native byte order.
    std::memcpy(&v, data + std::size_t(y) * pitch + std::size_t(x) * 4, 4);
    return v;
}

bool CairoCanvas::writePng(const std::string& path) {
    cairo_surface_flush(surface_);
    // True only when Cairo reports that the PNG was written.
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace vem
