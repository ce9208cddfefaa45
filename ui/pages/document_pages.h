// The Graphics, WaterMark and point-of-sale pages without their windows: their controls' values,
// filled from the working settings and read back into them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/pages/page_lists.h"
#include "ui/pages/units.h"
#include "ui/pages/working_settings.h"

namespace vem {

// Graphics: the dither radios in the order they are tested, with their method.
struct DitherRadio {
    uint16_t controlId;
    uint32_t method;
};
inline constexpr std::array<DitherRadio, 8> kDitherRadios = {{
    {1096, 8},
    {1097, 1},
    {1008, 0},
    {1010, 2},
    {1011, 3},
    {1012, 4},
    {1013, 5},
    {1015, 6},
}};

struct GraphicsControls {
    std::optional<uint16_t> checkedRadio;  // none for a method without a radio (7, 9, ...)
    int brightnessPosition = 100;          // 1030, 0..200
    int contrastPosition = 100;            // 1031, 0..200
    bool lowResEnhance = false;            // 1025
    bool showOriginal = false;             // 1009, not stored
};

GraphicsControls graphicsControls(const WorkingSettings& working);
void readGraphicsControls(const GraphicsControls& controls, WorkingSettings& working);
// The radio of a method, if it has one.
std::optional<uint16_t> ditherRadioOf(uint32_t method);

// WaterMark.
struct WatermarkControls {
    bool enabled = false;  // 1009
    std::u16string path;   // 1083
    int brightness = 0;    // 1085, 0..255
    int scale = 0;         // 1087, 0..100
    int horizontal = 0;    // 1088, 0..100
    int vertical = 0;      // 1089, 0..100
};

WatermarkControls watermarkControls(const WorkingSettings& working);
// Reads the controls; trackbar positions outside their ranges are taken to the nearest end.
void readWatermarkControls(const WatermarkControls& controls, WorkingSettings& working);
// A preview is drawn only for an enabled watermark with a path.
bool watermarkPreviewWanted(const WorkingSettings& working);

// Point-of-sale printer settings: the lists in the order of their fields, and the amounts.
struct PosControls {
    ListControl cashDrawer, cutter, density, alarm;
    ListControl topLogoId, topLogoSize, topLogoAlign;
    ListControl bottomLogoId, bottomLogoSize, bottomLogoAlign;
    ListControl feedBeforeWhen, feedAfterWhen, paperSaving;
    std::u16string feedBeforeDistance;  // 1098
    std::u16string feedAfterDistance;   // 1100
    // The amount edits and their spins are usable only with an occurrence above "None".
    bool feedBeforeEnabled() const { return feedBeforeWhen.selected > 0; }
    bool feedAfterEnabled() const { return feedAfterWhen.selected > 0; }
};

inline constexpr SpinRange kFeedAmountRange{0, 100};

PosControls posControls(const WorkingSettings& working);
void readPosControls(const PosControls& controls, WorkingSettings& working);
// The focus left an amount edit: clamped to 0..100 and rewritten.
void clampFeedAmounts(PosControls& controls);

}  // namespace vem
