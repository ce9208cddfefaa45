// The watermark composition: the picture is resampled to the page width (nearest pixel),
// lightened, placed on a white canvas of the page's size, halftoned with the dither table's
// own numbering, and its black dots are added to the page halftoned as usual.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "render/imaging/adjustments.h"
#include "render/imaging/diagnostic_bitmap.h"
#include "render/imaging/halftone.h"
#include "render/imaging/watermark.h"
#include "settings/printer_properties.h"
#include "settings/text.h"

namespace vem {

namespace {

constexpr const char* kStage = "composeWatermark";

// The picture as it lands on the canvas: ww x wh pixels with their top-left corner at (left,
// top), each taken from the nearest source pixel and lightened.
class PlacedPicture {
  public:
    PlacedPicture(const Picture& picture, int64_t width, int64_t height, int64_t left, int64_t top,
                  int lighten)
        : picture_(picture),
          width_(width),
          height_(height),
          left_(left),
          top_(top),
          lighten_(lighten) {}

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }

    // The canvas columns [from, to) of row y that the picture covers (empty when none).
    void span(int64_t canvasWidth, int64_t canvasHeight, int64_t y, int64_t& from,
              int64_t& to) const {
        from = std::max<int64_t>(left_, 0);
        to = std::min(left_ + width_, canvasWidth);
        if (y < top_ || y >= top_ + height_ || y >= canvasHeight) to = from;
    }

    // Pixel (i, j) of the resampled, lightened picture, blue, green, red.
    void pixel(int64_t i, int64_t j, uint8_t* bgr) const {
        const int64_t sx = (2 * i + 1) * picture_.width / (2 * width_);
        const int64_t sy = (2 * j + 1) * picture_.height / (2 * height_);
        const uint8_t* src = picture_.bgr.data() + 3 * (sy * picture_.width + sx);
        for (int c = 0; c < 3; ++c)
            bgr[c] = static_cast<uint8_t>(std::clamp(src[c] + lighten_, 0, 255));
    }

    void canvasPixel(int64_t x, int64_t y, uint8_t* bgr) const { pixel(x - left_, y - top_, bgr); }

  private:
    const Picture& picture_;
    int64_t width_, height_, left_, top_;
    int lighten_;
};

uint8_t greyOf(const uint8_t* bgr) {
    return static_cast<uint8_t>((15 * bgr[0] + 75 * bgr[1] + 38 * bgr[2]) >> 7);
}

// Sizes far beyond any page are cut before they reach integer arithmetic; the canvas cuts the
// picture to the page anyway.
int64_t truncated(double v) {
    return static_cast<int64_t>(std::clamp(v, -1e12, 1e12));
}

PlacedPicture placePicture(const Picture& picture, const PageRaster& page,
                           const WatermarkSettings& s) {
    const double scale = s.scale / 100.0;
    const int64_t ww = truncated(page.width * scale);
    const int64_t wh =
        truncated(static_cast<double>(page.width) / picture.width * picture.height * scale);
    const int64_t left = ww < page.width ? (page.width - ww) * s.x / 100 : 0;
    const int64_t top = wh < page.height ? (page.height - wh) * s.y / 100 : 0;
    // 255 - (brightness - 50) x 2.55, worked out exactly: 50 adds 255, 150 adds 0.
    const int lighten = static_cast<int>(255 - (int64_t{s.brightness} - 50) * 255 / 100);
    return PlacedPicture(picture, std::max<int64_t>(ww, 0), std::max<int64_t>(wh, 0), left, top,
                         std::clamp(lighten, -255, 510));
}

// The white canvas with the picture pasted, as grey values.
void paintGreyCanvas(const PlacedPicture& placed, PageRaster& canvas) {
    for (int32_t y = 0; y < canvas.height; ++y) {
        int64_t from, to;
        placed.span(canvas.width, canvas.height, y, from, to);
        uint8_t* row = canvas.row(y);
        uint8_t bgr[3];
        for (int64_t x = from; x < to; ++x) {
            placed.canvasPixel(x, y, bgr);
            row[x] = greyOf(bgr);
        }
    }
}

void saveResampledPicture(const PlacedPicture& placed) {
    const uint64_t bytes = 3 * uint64_t(placed.width()) * uint64_t(placed.height());
    if (bytes == 0 || bytes > kMaxRasterBytes) return;
    std::vector<uint8_t> bgr(bytes);
    for (int64_t j = 0; j < placed.height(); ++j) {
        for (int64_t i = 0; i < placed.width(); ++i) {
            placed.pixel(i, j, bgr.data() + 3 * (j * placed.width() + i));
        }
    }
    saveBitmap24(u"c:\\1\\image_watermark.bmp", bgr.data(), static_cast<int32_t>(placed.width()),
                 static_cast<int32_t>(placed.height()), 3 * placed.width());
}

void saveColourCanvas(const PlacedPicture& placed, const PageRaster& page) {
    const uint64_t bytes = 3 * uint64_t(page.width) * uint64_t(page.height);
    if (bytes > kMaxRasterBytes) return;
    std::vector<uint8_t> bgr(bytes, 255);
    for (int32_t y = 0; y < page.height; ++y) {
        int64_t from, to;
        placed.span(page.width, page.height, y, from, to);
        for (int64_t x = from; x < to; ++x) {
            placed.canvasPixel(x, y, bgr.data() + 3 * (int64_t{y} * page.width + x));
        }
    }
    saveBitmap24(u"c:\\1\\image_tmp.bmp", bgr.data(), page.width, page.height, 3 * page.width);
}

}  // namespace

WatermarkSettings watermarkSettings(const Devmode& devmode, uint32_t ppFlags) {
    const PrivateDevmode& p = devmode.priv;
    WatermarkSettings s;
    s.path = textView(p.watermarkPath);
    s.x = p.watermarkX;
    s.y = p.watermarkY;
    s.scale = p.watermarkScale;
    s.brightness = p.watermarkBrightness;
    s.ditherMethod = p.ditherMethod;
    s.savePictures = (ppFlags & kRecordPrinterCode) != 0;
    return s;
}

Status composeWatermark(PageRaster& grey, const WatermarkSettings& settings) {
    if (!grey.pixels || grey.width <= 0 || grey.height <= 0) return stageDone(kStage);
    const auto picture = loadWatermarkPicture(settings.path);
    if (!picture) return stageFailed(StageCode::NotLoaded, kStage, "watermark picture not loaded");
    auto canvas = makeRaster(grey.width, grey.height, 255);
    if (!canvas) return stageFailed(StageCode::NoMemory, kStage, "no memory for the canvas");
    const PlacedPicture placed = placePicture(*picture, grey, settings);
    paintGreyCanvas(placed, *canvas);
    if (settings.savePictures) {
        // Diagnostics only: pictures too large or without memory are skipped.
        try {
            saveResampledPicture(placed);
            saveColourCanvas(placed, grey);
        } catch (const std::bad_alloc&) {
        }
        saveGreyBitmap(u"c:\\1\\image_paper.bmp", grey);
    }
    // Both halftones fail only before they touch a pixel, so the page stays grey on failure.
    if (const auto s = halftoneInPlace(*canvas, canvasDither(settings.ditherMethod)); !s) return s;
    if (const auto s = halftoneInPlace(grey, pageHalftone(settings.ditherMethod)); !s) return s;
    for (int32_t y = 0; y < grey.height; ++y) {
        const uint8_t* mark = canvas->row(y);
        uint8_t* page = grey.row(y);
        for (int32_t x = 0; x < grey.width; ++x) {
            if (mark[x] == 0) page[x] = 0;
        }
    }
    if (settings.savePictures) saveGreyBitmap(u"c:\\1\\mixed2.bmp", grey);
    return stageDone(kStage);
}

}  // namespace vem
