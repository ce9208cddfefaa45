// The Graphics and WaterMark preview pictures, processed by the rendering library's own stages.
#include "ui/preview/picture_previews.h"

#include <algorithm>
#include <cmath>

#include "render/imaging/adjustments.h"
#include "render/imaging/halftone.h"

namespace vem {

namespace {

// Grey and halftoning of a 24-bit picture in place; false when the grey raster cannot be had.
bool halftonePicture(Picture& picture, Halftone method) {
    auto grey = makeRaster(picture.width, picture.height, 255);
    if (!grey) return false;
    const PageSurface surface{picture.bgr.data(), picture.bgr.size(), picture.width,
                              picture.height};
    // toGrey reads the 24-bit bytes into the grey raster; a failure here or in the halftoning
    // returns before any byte of the picture changes.
    if (!toGrey(surface, *grey).ok()) return false;
    if (!halftoneInPlace(*grey, method).ok()) return false;
    uint8_t* out = picture.bgr.data();
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = grey->row(y);
        // Each grey value is written into blue, green and red alike.
        for (int32_t x = 0; x < picture.width; ++x, out += 3) out[0] = out[1] = out[2] = row[x];
    }
    return true;
}

double sphereShade(double dx, double dy, double radius) {
    // Squared distance from the centre in units of the radius; beyond 1 the point is off the
    // sphere and -1 tells the caller to skip it.
    const double d2 = (dx * dx + dy * dy) / (radius * radius);
    if (d2 > 1) return -1;
    // Light from the upper left: a soft highlight over a Lambert-like falloff.
    const double z = std::sqrt(1 - d2);
    const double light = std::clamp((-0.5 * dx / radius - 0.5 * dy / radius + 0.7 * z), 0.0, 1.0);
    // The light factor is clamped to 0..1, so the shade runs from 0.15 to 1: at the centre z = 1,
    // light = 0.7 and the shade is about 0.75.
    return 0.15 + 0.85 * light;
}

Picture makeSample() {
    Picture p{kSampleWidth, kSampleHeight, std::vector<uint8_t>(kSampleWidth * kSampleHeight * 3)};
    struct Sphere {
        double cx, cy, r;
        int channel;  // 2 red, 1 green, 0 blue
    };
    // Spheres are painted in this order, so where they overlap the later one wins; channel is the
    // byte's index in blue, green, red order.
    const Sphere spheres[] = {{60, 62, 46, 2}, {140, 62, 46, 1}, {100, 118, 46, 0}};
    for (int y = 0; y < kSampleHeight; ++y) {
        for (int x = 0; x < kSampleWidth; ++x) {
            uint8_t* px = &p.bgr[(std::size_t(y) * kSampleWidth + x) * 3];
            // A light background with a gentle vertical gradient.
            const uint8_t bg = uint8_t(235 - y * 30 / kSampleHeight);
            px[0] = px[1] = px[2] = bg;
            for (const Sphere& s : spheres) {
                const double shade = sphereShade(x - s.cx, y - s.cy, s.r);
                if (shade < 0) continue;
                // Only shades above 0.8 add a white highlight, rising as a cube: shade 0.9 adds
                // 0.125 x 200 = 25 to each channel.
                const double highlight = std::pow(std::max(0.0, shade - 0.8) / 0.2, 3) * 200;
                for (int c = 0; c < 3; ++c) {
                    const double base = c == s.channel ? 255 * shade : 40 * shade;
                    px[c] = uint8_t(std::clamp(base + highlight, 0.0, 255.0));
                }
            }
        }
    }
    return p;
}

}  // namespace

const Picture& samplePicture() {
    // Built once, on the first call, and shared by every later caller.
    static const Picture sample = makeSample();
    return sample;
}

Picture graphicsPreview(const Picture& sample, const GraphicsPreviewSettings& s) {
    Picture p = sample;
    const std::size_t count = std::size_t(p.width) * std::size_t(p.height);
    // A buffer shorter than its stated size comes back as an unadjusted copy rather than being
    // read past its end.
    if (p.bgr.size() < count * 3) return p;
    // Contrast is applied before brightness.
    adjustContrast(p.bgr.data(), count, s.contrast);
    adjustBrightness(p.bgr.data(), count, s.brightness);
    if (!s.showOriginal) halftonePicture(p, pageHalftone(s.ditherMethod));
    return p;
}

RectF watermarkPlacement(int frameWidth, int frameHeight, int pictureWidth, int pictureHeight,
                         int scale, int horizontal, int vertical) {
    // A picture without width would divide by zero; it gets an empty rectangle.
    if (pictureWidth <= 0) return {};
    const int64_t R = frameWidth, B = frameHeight;
    const int64_t w = R * scale / 100;
    // The height keeps the picture's aspect at the full frame width before scaling: frame 196 x
    // 260, picture 400 x 300, scale 50 gives w = 98 and h = 147 x 50 / 100 = 73; at 50% positions
    // left = 49 and top = 93.
    const int64_t h = int64_t(std::trunc(double(R) / pictureWidth * pictureHeight)) * scale / 100;
    // The percentage spreads the spare room; a picture as wide or tall as the frame, or more,
    // starts at 0, and 64-bit products keep large sizes from overflowing.
    const int64_t left = w < R ? (R - w) * horizontal / 100 : 0;
    const int64_t top = h < B ? (B - h) * vertical / 100 : 0;
    return {double(left), double(top), double(w), double(h)};
}

std::optional<Picture> watermarkPreviewPicture(const Picture& picture, int brightness) {
    if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
    Picture p = picture;
    // Brightness 155 gives (255 - 155) x 128 / 100 = 128 added to every byte; the sum is taken as
    // int and clamped, so it never wraps.
    const int add = (255 - brightness) * 128 / 100;
    for (uint8_t& b : p.bgr) b = uint8_t(std::clamp(b + add, 0, 255));
    halftonePicture(p, Halftone::Stucki);
    return p;
}

bool drawWatermarkPreview(Canvas& canvas, std::u16string_view path, int brightness, int scale,
                          int horizontal, int vertical) {
    const auto loaded = loadWatermarkPicture(path);
    // Every failure returns before the canvas is touched.
    if (!loaded) return false;
    const auto shown = watermarkPreviewPicture(*loaded, brightness);
    if (!shown) return false;
    drawWatermarkPicture(canvas, *shown, scale, horizontal, vertical);
    return true;
}

void drawWatermarkPicture(Canvas& canvas, const Picture& shown, int scale, int horizontal,
                          int vertical) {
    canvas.fillRect({0, 0, double(canvas.width()), double(canvas.height())}, 0xFFFFFFFF);
    const RectF at = watermarkPlacement(canvas.width(), canvas.height(), shown.width, shown.height,
                                        scale, horizontal, vertical);
    // The picture's rows are packed, three bytes per pixel with no padding.
    canvas.drawPicture(shown.bgr.data(), shown.width, shown.height, shown.width * 3, at);
}

}  // namespace vem
