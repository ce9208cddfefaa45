// The drawing interface on a Cairo image surface, written out as PNG.
#pragma once

#include <memory>
#include <string>

#include "ui/preview/canvas.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace vem {

class CairoCanvas final : public Canvas {
  public:
    // A white ARGB surface of that size; a size Cairo refuses gives a canvas that draws nothing
    // and writes no file.
    CairoCanvas(int width, int height, double dpi = 96);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    double dpiX() const override { return dpi_; }

    void fillRect(const RectF& r, Argb colour) override;
    void drawRect(const RectF& r, const Pen& pen) override;
    void fillRoundedRect(const RectF& r, double radius, Argb colour) override;
    void drawRoundedRect(const RectF& r, double radius, const Pen& pen) override;
    void drawLine(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void drawText(std::u16string_view text, std::string_view family, double points, Argb colour,
                  const TextPlacement& placement) override;
    void drawPicture(const uint8_t* bgr, int width, int height, int stride,
                     const RectF& target) override;

    // The pixel at (x, y) as 0xAARRGGBB; 0 outside the surface.
    Argb pixel(int x, int y);
    bool writePng(const std::string& path);

  private:
    void setColour(Argb colour);
    void stroke(const Pen& pen);
    void roundedPath(const RectF& r, double radius);

    int width_;
    int height_;
    double dpi_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace vem
