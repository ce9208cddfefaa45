// WorkingSettings: the values the document pages edit, shared by them until the sheet is
// applied. Lengths in micrometres.
#pragma once

#include <cstdint>

#include "settings/devmode.h"
#include "settings/paper_stock.h"
#include "ui/pages/sheet_view.h"

namespace vem {

struct WorkingSettings {
    char16_t stockName[kStockNameChars] = {};
    int16_t orientation = 0;
    int16_t copies = 0;
    uint32_t optionFlags = 0;
    int32_t horizontalOffset = 0;
    int32_t verticalOffset = 0;
    uint32_t printSpeed = 0;
    uint32_t printDensity = 0;
    uint32_t paperSaving = 0;
    uint32_t postAction = 0;
    uint32_t postActionOccurrence = 0;
    uint32_t postActionInterval = 0;
    int32_t feedOffset = 0;
    uint32_t ditherMethod = 0;
    int16_t contrast = 0;
    int16_t brightness = 0;
    int16_t lowResEnhance = 0;
    char16_t watermarkPath[kPathChars] = {};
    int16_t watermarkX = 0;
    int16_t watermarkY = 0;
    int16_t watermarkScale = 0;
    int16_t watermarkBrightness = 0;
    int16_t scalingMode = 0;
    int32_t printWidth = 0;
    int16_t cashDrawer = 0;
    int16_t cutter = 0;
    int16_t alarm = 0;
    int16_t topLogoId = 0;
    int16_t topLogoSize = 0;
    int16_t topLogoAlign = 0;
    int16_t bottomLogoId = 0;
    int16_t bottomLogoSize = 0;
    int16_t bottomLogoAlign = 0;
    int16_t feedBeforeDistance = 0;
    int16_t feedBeforeWhen = 0;
    int16_t feedAfterWhen = 0;
    int16_t feedAfterDistance = 0;
};

// The one working record of the process, shared by every open document sheet's pages: the Page
// Setup page loads it when it starts, the other pages edit it, the sheet stores it on apply.
WorkingSettings& documentWorkingSettings();

// Cleared, then the stock name from the current paper (or dmFormName when that is empty) and
// every other field but paperSaving from the settings; the point-of-sale page loads its own.
WorkingSettings loadWorkingSettings(const SheetView& sheet);

// The stock name into the current paper and dmFormName, every other field but paperSaving
// (and the point-of-sale fields, which their page stores) into the settings.
void storeWorkingSettings(const WorkingSettings& working, const SheetView& sheet);

// The point-of-sale fields, paperSaving and printDensity among them.
void loadPosSettings(WorkingSettings& working, const Devmode& settings);
void storePosSettings(const WorkingSettings& working, Devmode& settings);

// Whether the working values differ from the sheet in what each page compares.
bool pageSetupChanged(const WorkingSettings& working, const SheetView& sheet);
bool watermarkChanged(const WorkingSettings& working, const Devmode& settings);
bool posChanged(const WorkingSettings& working, const Devmode& settings);

}  // namespace vem
