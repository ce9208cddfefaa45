// The stock preview: a stylised printer with the paper coming out of it at the scale of the
// printer's widest print, each label marked "123" as the job will print it.
#pragma once

#include "settings/device_data.h"
#include "settings/paper_stock.h"
#include "ui/preview/canvas.h"

namespace vem {

// The preview frame a stock preview is drawn for, in pixels.
inline constexpr int kStockPreviewWidth = 196;
inline constexpr int kStockPreviewHeight = 260;

// Draws the preview over the whole canvas. `highlight` 1 marks the width of the first label, 2
// its length, anything else nothing; `angle` is 0, 90, 180 or 270 degrees. A device without a
// known print width gets the printer but no paper.
void DrawObjects(Canvas& canvas, const PaperStock& stock, const DeviceData& device, int highlight,
                 int angle, bool mirror, bool negative);

}  // namespace vem
