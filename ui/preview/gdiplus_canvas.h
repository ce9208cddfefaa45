// The drawing interface with GDI+ (its flat interface, gdiplus.dll): on a window's device
// context for the pages, or on a bitmap of its own (for tests and pictures).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/preview/canvas.h"

namespace Gdiplus {
class GpGraphics;
class GpBitmap;
}  // namespace Gdiplus

namespace vem {

// GDI+ must have been started (GdiplusStartup) while a canvas lives.
class GdiplusCanvas final : public Canvas {
  public:
    // Draws on the device context of a window of that client size, every length times `scale`
    // (the canvas then measures the client size divided by it).
    GdiplusCanvas(HDC dc, int width, int height, double scale = 1);
    // Draws on a white 32-bit bitmap of its own.
    GdiplusCanvas(int width, int height);
    ~GdiplusCanvas() override;
    GdiplusCanvas(const GdiplusCanvas&) = delete;
    GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    double dpiX() const override;

    void fillRect(const RectF& r, Argb colour) override;
    void drawRect(const RectF& r, const Pen& pen) override;
    void fillRoundedRect(const RectF& r, double radius, Argb colour) override;
    void drawRoundedRect(const RectF& r, double radius, const Pen& pen) override;
    void drawLine(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void drawText(std::u16string_view text, std::string_view family, double points, Argb colour,
                  const TextPlacement& placement) override;
    void drawPicture(const uint8_t* bgr, int width, int height, int stride,
                     const RectF& target) override;

    // The pixel at (x, y) of a bitmap canvas; 0 elsewhere.
    Argb pixel(int x, int y);

  private:
    Gdiplus::GpGraphics* graphics_ = nullptr;
    Gdiplus::GpBitmap* bitmap_ = nullptr;
    int width_;
    int height_;
};

}  // namespace vem
