// The small drawing interface the previews draw through: rectangles, rounded rectangles, lines,
// text and pictures, in pixels of the preview frame. Cairo draws it on Linux, GDI+ on Windows.
#pragma once

#include <cstdint>
#include <string_view>

namespace vem {

using Argb = uint32_t;  // 0xAARRGGBB

enum class LineCap { Flat, Round, ArrowAnchor };

struct Pen {
    Argb colour = 0xFF000000;
    double width = 1.0;
    LineCap cap = LineCap::Flat;
    bool dashed = false;
};

struct RectF {
    double x = 0, y = 0, width = 0, height = 0;
};

// Where text goes: turned by `angle` degrees (clockwise on screen) about (centreX, centreY) and,
// when mirrored, flipped left to right about the same point.
struct TextPlacement {
    double originX = 0, originY = 0;  // top-left of the text's layout box before the turn
    double centreX = 0, centreY = 0;
    double angle = 0;
    bool mirror = false;
};

class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Horizontal resolution of the surface, dots per inch.
    virtual double dpiX() const = 0;

    virtual void fillRect(const RectF& r, Argb colour) = 0;
    virtual void drawRect(const RectF& r, const Pen& pen) = 0;
    // Four quarter arcs of size 2r x 2r in the corners joined by straight edges.
    virtual void fillRoundedRect(const RectF& r, double radius, Argb colour) = 0;
    virtual void drawRoundedRect(const RectF& r, double radius, const Pen& pen) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
    // `points` is the font size in points; the family is a name such as "Arial".
    virtual void drawText(std::u16string_view text, std::string_view family, double points,
                          Argb colour, const TextPlacement& placement) = 0;
    // A 24-bit picture (blue, green, red per pixel, rows from the top, `stride` bytes apart)
    // scaled into the rectangle.
    virtual void drawPicture(const uint8_t* bgr, int width, int height, int stride,
                             const RectF& target) = 0;
};

}  // namespace vem
