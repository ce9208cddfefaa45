// Previews as PNG files: the stock preview, the Graphics sample, the watermark placement.
#include <iostream>

#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "tools/vemconfig/commands.h"
#include "ui/pages/page_setup.h"
#include "ui/pages/working_settings.h"
#include "ui/preview/cairo_canvas.h"
#include "ui/preview/draw_objects.h"
#include "ui/preview/picture_previews.h"

namespace vem::config {

namespace {

// The WaterMark page's preview frame.
constexpr int kWatermarkFrameWidth = 200;
constexpr int kWatermarkFrameHeight = 280;

// Returns `fallback` when the option is absent. Otherwise it parses the value within
// `low`..`high`. On a bad value it sets `bad`, prints the usage line and returns nothing. It never
// clears `bad`, so several calls can share one flag and the caller checks it once, after every
// option has been reported. For example, `--highlight 3` with the range 0 to 2 prints "--highlight
// is 0 to 2". Callers dereference the results only after that check, since nothing comes back only
// when `bad` is set.
std::optional<int> intOption(const Arguments& a, std::string_view name, int low, int high,
                             int fallback, bool& bad) {
    const auto v = a.value(name);
    if (!v) return fallback;
    const auto n = parseNumber(*v, low, high);
    if (!n) {
        bad = true;
        usage("--" + std::string(name) + " is " + std::to_string(low) + " to " +
              std::to_string(high));
        return std::nullopt;
    }
    return int(*n);
}

// On success it prints the written path on stdout and exits with `kExitOk`; otherwise it returns
// what `fail` returns.
int written(CairoCanvas& canvas, const std::string& path) {
    if (!canvas.writePng(path)) return fail("cannot write " + path);
    std::cout << path << '\n';
    return kExitOk;
}

// The dispatcher has already checked that there are exactly two positionals: the stock name and
// the output PNG path.
int stockPreview(Session& s, const Arguments& a) {
    const auto stock = FindStockByName(*s.context->printer, widen(a.positional[0]));
    if (!stock) return fail("no stock " + a.positional[0]);
    const WorkingSettings w = loadWorkingSettings(s.view());
    bool bad = false;
    const auto highlight = intOption(a, "highlight", 0, 2, 0, bad);
    // The fallback of -1 lies outside the accepted range and marks "not given", so the angle
    // derived from the settings below is kept.
    const auto direction = intOption(a, "direction", 0, 270, -1, bad);
    if (bad) return kExitUsage;
    // Any `--direction` in the range 0 to 270 replaces the angle derived from the orientation and
    // option flags.
    int angle = previewAngle(w.orientation, w.optionFlags);
    if (*direction >= 0) angle = *direction;
    bool mirror = (w.optionFlags & kOptionMirror) != 0,
         negative = (w.optionFlags & kOptionNegative) != 0;
    // An on/off value that cannot be parsed leaves the value from the settings in place rather
    // than causing a usage error.
    if (const auto v = a.value("mirror")) mirror = parseSwitch(*v).value_or(mirror);
    if (const auto v = a.value("negative")) negative = parseSwitch(*v).value_or(negative);
    // The canvas has the stock preview's fixed size, whatever the size of the stock.
    CairoCanvas canvas(kStockPreviewWidth, kStockPreviewHeight);
    DrawObjects(canvas, *stock, s.context->deviceData, *highlight, angle, mirror, negative);
    return written(canvas, a.positional[1]);
}

// Contrast, brightness and method each fall back to the working settings' values when their option
// is not given.
int graphicsPreview(Session& s, const Arguments& a) {
    const WorkingSettings w = loadWorkingSettings(s.view());
    bool bad = false;
    const auto contrast = intOption(a, "contrast", -100, 100, w.contrast, bad);
    const auto brightness = intOption(a, "brightness", -100, 100, w.brightness, bad);
    const auto method = intOption(a, "method", 0, 255, int(w.ditherMethod), bad);
    if (bad) return kExitUsage;
    const Picture p = graphicsPreview(
        samplePicture(), {*contrast, *brightness, uint32_t(*method), a.flag("original")});
    CairoCanvas canvas(p.width, p.height);
    // The picture is read with a stride of three bytes per pixel and drawn over the whole canvas,
    // which was made the picture's size, so it appears at one to one.
    canvas.drawPicture(p.bgr.data(), p.width, p.height, p.width * 3,
                       {0, 0, double(p.width), double(p.height)});
    return written(canvas, a.positional[0]);
}

int watermarkPreview(Session& s, const Arguments& a) {
    const WorkingSettings w = loadWorkingSettings(s.view());
    bool bad = false;
    const auto brightness =
        intOption(a, "watermark-brightness", 0, 255, w.watermarkBrightness, bad);
    const auto scale = intOption(a, "watermark-scale", 0, 100, w.watermarkScale, bad);
    const auto x = intOption(a, "watermark-x", 0, 100, w.watermarkX, bad);
    const auto y = intOption(a, "watermark-y", 0, 100, w.watermarkY, bad);
    if (bad) return kExitUsage;
    // The picture path comes from the settings unless `--watermark-file` replaces it; an empty
    // result from both is a failure.
    std::u16string path(textView(w.watermarkPath));
    if (const auto v = a.value("watermark-file")) path = widen(*v);
    if (path.empty()) return fail("no watermark file (give --watermark-file)");
    CairoCanvas canvas(kWatermarkFrameWidth, kWatermarkFrameHeight);
    // A false result here means the picture could not be loaded.
    if (!drawWatermarkPreview(canvas, path, *brightness, *scale, *x, *y)) {
        return fail("cannot load the picture " + narrow(path));
    }
    return written(canvas, a.positional[0]);
}

// Each entry gives the name, synopsis, help text, the minimum and maximum number of positionals,
// and the handler. The dispatcher checks the positional counts before any handler runs.
constexpr Command kCommands[] = {
    {"preview-stock",
     "NAME OUT.png [--highlight 0|1|2] [--direction DEG] [--mirror on|off] "
     "[--negative on|off]",
     "Draws the stock preview of the Page Setup page (direction, mirror and negative from the\n"
     "settings unless given; highlight 1 marks the width, 2 the length).",
     2, 2, stockPreview},
    {"preview-graphics", "OUT.png [--method N] [--brightness N] [--contrast N] [--original]",
     "Draws the Graphics page's sample with the settings' (or the given) adjustments and\n"
     "halftoning; --original shows it without halftoning.",
     1, 1, graphicsPreview},
    {"preview-watermark",
     "OUT.png [--watermark-file PATH] [--watermark-brightness N] "
     "[--watermark-scale N] [--watermark-x N] [--watermark-y N]",
     "Draws the WaterMark page's preview of the picture placed on the page frame.", 1, 1,
     watermarkPreview},
};

}  // namespace

// The dispatcher's groups list joins this table with the other command tables.
std::span<const Command> previewCommands() {
    return kCommands;
}

}  // namespace vem::config
