// The controls of the Graphics, WaterMark and point-of-sale pages.
#include "ui/pages/document_pages.h"

#include <algorithm>

#include "settings/devmode.h"
#include "settings/lengths.h"
#include "settings/text.h"
#include "ui/pages/page_strings.h"

namespace vem {

namespace {

// Clamps the trackbar position into low..high before narrowing it to int16_t. For example, 260
// with 0..255 gives 255, and -5 gives 0.
int16_t trackbarValue(int position, int low, int high) {
    return int16_t(std::clamp(position, low, high));
}

// Item 0 is "None" and items 1 to 9 carry their own number, so an item's index equals the logo id
// it stands for. A stored id outside 0..9, such as -1 or 12, leaves nothing selected.
ListControl logoIdList(int16_t selected) {
    ListControl list = textList({text_id::kNone}, -1);
    for (int i = 1; i <= 9; ++i) list.items.push_back({decimalText(i), i, {}});
    list.selected = selected >= 0 && selected <= 9 ? selected : -1;
    return list;
}

// Item 0 is "Use printer settings" and items 1 to 8 sit at their own index. The value is unsigned,
// so only the upper bound is checked; a density of 9 leaves nothing selected.
ListControl densityChoices(uint32_t selected) {
    ListControl list = textList({text_id::kUsePrinterSettings}, -1);
    for (int i = 1; i <= 8; ++i) list.items.push_back({decimalText(i), i, {}});
    list.selected = selected <= 8 ? int(selected) : -1;
    return list;
}

// A list's selection into a field; nothing selected keeps the field.
template <typename Field>
void readIndex(const ListControl& list, Field& field) {
    // The index itself becomes the stored value, so this only works for lists whose item index
    // equals the field's value, as the fill functions here build them.
    if (list.selected >= 0) field = Field(list.selected);
}

}  // namespace

// Searches kDitherRadios in its order and returns the first radio with that method. A method with
// no radio, such as 7, gives nothing, so no radio is checked.
std::optional<uint16_t> ditherRadioOf(uint32_t method) {
    for (const DitherRadio& r : kDitherRadios) {
        if (r.method == method) return r.controlId;
    }
    return std::nullopt;
}

GraphicsControls graphicsControls(const WorkingSettings& w) {
    GraphicsControls c;
    c.checkedRadio = ditherRadioOf(w.ditherMethod);
    // Trackbar positions are the stored values shifted by 100. A brightness of -30 shows at 70,
    // and a stored 150 is shown at the end, 200.
    c.brightnessPosition = std::clamp(w.brightness + 100, 0, 200);
    c.contrastPosition = std::clamp(w.contrast + 100, 0, 200);
    c.lowResEnhance = w.lowResEnhance != 0;
    return c;
}

void readGraphicsControls(const GraphicsControls& c, WorkingSettings& w) {
    // This reverses the shift after clamping to 0..200, so position 70 gives -30 and the result
    // always lies in -100..100.
    w.brightness = int16_t(trackbarValue(c.brightnessPosition, 0, 200) - 100);
    w.contrast = int16_t(trackbarValue(c.contrastPosition, 0, 200) - 100);
    // With no radio checked, or a radio not in the table, nothing matches and the stored dither
    // method is kept.
    for (const DitherRadio& r : kDitherRadios) {
        if (c.checkedRadio == r.controlId) {
            w.ditherMethod = r.method;
            break;
        }
    }
    w.lowResEnhance = c.lowResEnhance ? 1 : 0;
}

WatermarkControls watermarkControls(const WorkingSettings& w) {
    WatermarkControls c;
    c.enabled = (w.optionFlags & kOptionWatermark) != 0;
    c.path = std::u16string(textView(w.watermarkPath));
    c.brightness = w.watermarkBrightness;
    c.scale = w.watermarkScale;
    c.horizontal = w.watermarkX;
    c.vertical = w.watermarkY;
    return c;
}

void readWatermarkControls(const WatermarkControls& c, WorkingSettings& w) {
    // Only the watermark bit is set or cleared; the other option bits are kept.
    w.optionFlags =
        c.enabled ? (w.optionFlags | kOptionWatermark) : (w.optionFlags & ~kOptionWatermark);
    // Each position is clamped to the range its control declares, so an out-of-range position is
    // stored as the nearest end.
    w.watermarkBrightness = trackbarValue(c.brightness, 0, 255);
    w.watermarkScale = trackbarValue(c.scale, 0, 100);
    w.watermarkX = trackbarValue(c.horizontal, 0, 100);
    w.watermarkY = trackbarValue(c.vertical, 0, 100);
    copyText(w.watermarkPath, std::u16string_view(c.path));
}

bool watermarkPreviewWanted(const WorkingSettings& w) {
    // Both conditions are needed: the watermark bit, and a path whose first character is not zero.
    return (w.optionFlags & kOptionWatermark) != 0 && w.watermarkPath[0] != 0;
}

PosControls posControls(const WorkingSettings& w) {
    PosControls c;
    // Each list's item index is the stored value, so the value is passed straight in as the
    // selection. A value beyond the list, such as cutter 5 with three items, leaves nothing
    // selected.
    c.cashDrawer = textList({text_id::kNone, 1921, 1922, 1923, 1924, 1925, 1926}, w.cashDrawer);
    c.cutter = textList({text_id::kNone, 1927, 1928}, w.cutter);
    c.density = densityChoices(w.printDensity);
    c.alarm = textList({1933, 1934, 1935, 1936, 1937}, w.alarm);
    c.topLogoId = logoIdList(w.topLogoId);
    c.topLogoSize = textList({1929, 1930, 1931, 1932}, w.topLogoSize);
    c.topLogoAlign = textList({1938, 1939, 1940}, w.topLogoAlign);
    c.bottomLogoId = logoIdList(w.bottomLogoId);
    c.bottomLogoSize = textList({1929, 1930, 1931, 1932}, w.bottomLogoSize);
    c.bottomLogoAlign = textList({1938, 1939, 1940}, w.bottomLogoAlign);
    c.feedBeforeWhen = textList({text_id::kNone, 1945, 1946}, w.feedBeforeWhen);
    c.feedAfterWhen = textList({text_id::kNone, 1945, 1946}, w.feedAfterWhen);
    c.paperSaving = textList({text_id::kNone, 1915, 1917, 1920}, int(w.paperSaving));
    c.feedBeforeDistance = decimalText(w.feedBeforeDistance);
    c.feedAfterDistance = decimalText(w.feedAfterDistance);
    return c;
}

void readPosControls(const PosControls& c, WorkingSettings& w) {
    readIndex(c.cashDrawer, w.cashDrawer);
    readIndex(c.cutter, w.cutter);
    readIndex(c.density, w.printDensity);
    readIndex(c.alarm, w.alarm);
    readIndex(c.topLogoId, w.topLogoId);
    readIndex(c.topLogoSize, w.topLogoSize);
    readIndex(c.topLogoAlign, w.topLogoAlign);
    readIndex(c.bottomLogoId, w.bottomLogoId);
    readIndex(c.bottomLogoSize, w.bottomLogoSize);
    readIndex(c.bottomLogoAlign, w.bottomLogoAlign);
    readIndex(c.feedBeforeWhen, w.feedBeforeWhen);
    readIndex(c.feedAfterWhen, w.feedAfterWhen);
    readIndex(c.paperSaving, w.paperSaving);
    // The amount texts are parsed and narrowed to the int16_t fields through saturateTo. The
    // 0..100 limit of the spins is applied separately by clampFeedAmounts when the focus leaves an
    // edit.
    w.feedBeforeDistance = saturateTo<int16_t>(parseInteger(c.feedBeforeDistance));
    w.feedAfterDistance = saturateTo<int16_t>(parseInteger(c.feedAfterDistance));
}

void clampFeedAmounts(PosControls& c) {
    // Each amount text is rewritten through spinInteger with kFeedAmountRange, which is 0..100.
    c.feedBeforeDistance = spinInteger(c.feedBeforeDistance, 0, kFeedAmountRange);
    c.feedAfterDistance = spinInteger(c.feedAfterDistance, 0, kFeedAmountRange);
}

}  // namespace vem
