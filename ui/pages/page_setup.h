// The Page Setup page without its window: the controls' values, filled from the working settings
// and read back into them, the stock-dependent limits, the preview request and apply.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/paper_stock.h"
#include "ui/pages/page_lists.h"
#include "ui/pages/sheet_view.h"
#include "ui/pages/units.h"
#include "ui/pages/working_settings.h"

namespace vem {

struct PageSetupControls {
    ListControl stock;                // 1001
    ListControl direction;            // 1113
    ListControl speed;                // 1022
    ListControl density;              // 1026
    ListControl scaling;              // 1102
    bool mirror = false;              // 1034
    bool negative = false;            // 1010
    std::u16string horizontalOffset;  // 1018
    std::u16string verticalOffset;    // 1020
    std::u16string copies;            // 1023
    std::u16string printWidth;        // 1101
    // Enabled state and spin ranges.
    bool stockEditable = true;             // 1001, 1004, 1009 (off under "Lock driver settings")
    bool deleteEnabled = false;            // 1011
    SpinRange horizontalRange;             // 1019
    SpinRange verticalRange;               // 1021
    SpinRange copiesRange;                 // 1024
    SpinRange printWidthRange{25, 65535};  // 1025
};

// What a refresh asks of the window: the preview to draw (when the stock is known) and whether
// the sheet is to be told of a change.
struct PreviewRequest {
    PaperStock stock{};
    int angle = 0;
    bool mirror = false;
    bool negative = false;
};
struct Refresh {
    std::optional<PreviewRequest> preview;
    bool changed = false;
};

class PageSetupPage {
  public:
    // Loads the working settings from the sheet and fills the controls. `customSize` is the
    // custom paper of incoming document settings, when the sheet was opened with some.
    PageSetupPage(SheetView sheet, WorkingSettings& working,
                  std::optional<CustomSize> customSize = {});

    PageSetupControls& controls() { return controls_; }
    MeasureUnit unit() const { return unit_; }
    // The page's own posted command has arrived: from now on reading the controls counts.
    void setReady() { ready_ = true; }

    // Clears and refills the stock list, selecting `wanted` (else the first stock).
    void fillStockList(std::u16string_view wanted);
    // Delete, the offset limits and edits after the selected stock changed.
    void updateStockDependent();
    // Reads the controls into the working settings (nothing before the page is ready).
    void readControls();
    // Reads, then the preview and the changed state.
    Refresh refresh();
    // Reads, then stores the working settings into the sheet.
    void apply();

    // The focus left an offset or copies edit: its value clamped to its range and rewritten.
    void clampOffsets();
    void clampCopies();

  private:
    std::optional<PaperStock> findStock(std::u16string_view name) const;

    SheetView sheet_;
    WorkingSettings& working_;
    MeasureUnit unit_;
    std::optional<CustomSize> customSize_;
    PageSetupControls controls_;
    bool ready_ = false;
};

// The preview angle for a direction: 270 landscape, 90 landscape turned, 180 portrait turned.
int previewAngle(int16_t orientation, uint32_t optionFlags);

// The stock list of the printer ("FORMS"), empty when it cannot be read.
std::vector<PaperStock> printerStocks(const SheetView& sheet);

}  // namespace vem
