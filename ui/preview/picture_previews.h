// The pictures of the Graphics and WaterMark previews: the sample processed with the chosen
// adjustments and halftoning, and the watermark picture lightened, halftoned and placed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "render/imaging/watermark.h"
#include "ui/preview/canvas.h"

namespace vem {

inline constexpr int kSampleWidth = 200;
inline constexpr int kSampleHeight = 168;

// The sample picture: three shaded spheres (red, green, blue) on a light background, 24-bit.
const Picture& samplePicture();

struct GraphicsPreviewSettings {
    int contrast = 0;    // -100..+100
    int brightness = 0;  // -100..+100
    uint32_t ditherMethod = 0;
    bool showOriginal = false;  // adjustments only, no halftoning
};

// The processed copy of `sample`: contrast, brightness, then (unless showOriginal) grey and the
// halftoning of the method, each grey value written back into all three channels. Without memory
// for the grey buffer the picture is returned unhalftoned.
Picture graphicsPreview(const Picture& sample, const GraphicsPreviewSettings& settings);

// The rectangle the watermark takes in a frame of frameWidth x frameHeight, for a picture of
// pictureWidth x pictureHeight at scale s, horizontal position h and vertical position v (%).
RectF watermarkPlacement(int frameWidth, int frameHeight, int pictureWidth, int pictureHeight,
                         int scale, int horizontal, int vertical);

// The picture as the WaterMark preview shows it: every byte lightened by (255 - brightness) x
// 128 / 100, then grey and Stucki halftoning. Nothing for an empty picture.
std::optional<Picture> watermarkPreviewPicture(const Picture& picture, int brightness);

// Clears the canvas to white and draws a picture made by watermarkPreviewPicture where the scale
// and positions place it.
void drawWatermarkPicture(Canvas& canvas, const Picture& shown, int scale, int horizontal,
                          int vertical);

// Clears the canvas to white and draws the watermark file's preview; false, drawing nothing,
// when the file cannot be loaded as a picture.
bool drawWatermarkPreview(Canvas& canvas, std::u16string_view path, int brightness, int scale,
                          int horizontal, int vertical);

}  // namespace vem
