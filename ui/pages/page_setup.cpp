// The Page Setup page's logic.
#include "ui/pages/page_setup.h"

#include "settings/lengths.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

// No printer, or a stock list that cannot be read, both give an empty list.
std::vector<PaperStock> printerStocks(const SheetView& sheet) {
    if (sheet.printer == nullptr) return {};
    return ReadStockList(*sheet.printer).value_or(std::vector<PaperStock>{});
}

// Orientation 2 is landscape, at 270 or 90 when turned. Any other value is portrait, at 0 or 180
// when turned.
int previewAngle(int16_t orientation, uint32_t optionFlags) {
    const bool turned = (optionFlags & kOptionHalfTurn) != 0;
    if (orientation == 2) return turned ? 90 : 270;
    return turned ? 180 : 0;
}

PageSetupPage::PageSetupPage(SheetView sheet, WorkingSettings& working,
                             std::optional<CustomSize> customSize)
    : sheet_(sheet),
      working_(working),
      unit_(measureUnitOf(sheet.properties.measureUnit)),
      customSize_(customSize) {
    // This overwrites the caller's working settings, which the page holds by reference. unit_ is
    // already set in the initializer list, so the fills below can use it.
    working_ = loadWorkingSettings(sheet_);
    const WorkingSettings& w = working_;
    // Stock editing is off when kLockDriverSettings is set in ppFlags.
    controls_.stockEditable = (sheet_.properties.ppFlags & kLockDriverSettings) == 0;
    // The stock list must be filled before updateStockDependent, which reads its selection.
    fillStockList(textView(w.stockName));
    controls_.direction = directionList(w.orientation, w.optionFlags);
    controls_.speed = speedList(sheet_.deviceData, w.printSpeed);
    controls_.density = densityList(sheet_.deviceData.densityMax, w.printDensity);
    controls_.mirror = (w.optionFlags & kOptionMirror) != 0;
    controls_.negative = (w.optionFlags & kOptionNegative) != 0;
    controls_.copies = decimalText(w.copies);
    controls_.copiesRange = SpinRange{1, sheet_.deviceData.maxCopies};
    updateStockDependent();
    controls_.printWidth = formatLengthTwoDecimals(w.printWidth, unit_);
    controls_.scaling = scalingList(w.scalingMode);
}

std::optional<PaperStock> PageSetupPage::findStock(std::u16string_view name) const {
    if (sheet_.printer == nullptr) return std::nullopt;
    return FindStockByName(*sheet_.printer, name);
}

void PageSetupPage::fillStockList(std::u16string_view wanted) {
    controls_.stock = stockList(printerStocks(sheet_), unit_, wanted, customSize_);
}

void PageSetupPage::updateStockDependent() {
    const ListItem* selected = controls_.stock.selection();
    // Delete is disabled with no selection, for the custom paper "USER", or while stock editing is
    // locked.
    controls_.deleteEnabled =
        selected != nullptr && selected->name != u"USER" && controls_.stockEditable;
    const auto stock = selected ? findStock(selected->name) : std::nullopt;
    // When the selected stock cannot be found in the printer, the sheet's current paper gives the
    // offset limits.
    const int32_t width = stock ? stock->width : sheet_.currentPaper.width;
    const int32_t length = stock ? stock->length : sheet_.currentPaper.length;
    controls_.horizontalRange = offsetRange(width, unit_);
    controls_.verticalRange = offsetRange(length, unit_);
    PrivateDevmode& p = sheet_.settings.priv;
    // Only a zero offset gets a default. With paperAlignment 1 it becomes the left margin; with 2
    // it becomes the negated right margin, so a right margin of 300 gives -300. Other alignments
    // keep 0.
    if (p.horizontalOffset == 0 && stock) {
        if (sheet_.deviceData.paperAlignment == 1) p.horizontalOffset = stock->leftMargin;
        if (sheet_.deviceData.paperAlignment == 2) p.horizontalOffset = -stock->rightMargin;
    }
    controls_.horizontalOffset = formatLength(p.horizontalOffset, unit_);
    controls_.verticalOffset = formatLength(p.verticalOffset, unit_);
}

void PageSetupPage::readControls() {
    // Until setReady, this leaves the working settings exactly as loaded.
    if (!ready_) return;
    WorkingSettings& w = working_;
    if (const ListItem* s = controls_.stock.selection())
        copyText(w.stockName, std::u16string_view(s->name));
    if (controls_.direction.selected >= 0) {
        // This reverses directionList: bit 0 selects orientation 2 and bit 1 the half turn, so
        // item 3 is landscape turned.
        const int d = controls_.direction.selected;
        w.orientation = (d & 1) ? 2 : 1;
        w.optionFlags =
            (d & 2) ? (w.optionFlags | kOptionHalfTurn) : (w.optionFlags & ~kOptionHalfTurn);
    }
    w.optionFlags =
        controls_.mirror ? (w.optionFlags | kOptionMirror) : (w.optionFlags & ~kOptionMirror);
    w.optionFlags =
        controls_.negative ? (w.optionFlags | kOptionNegative) : (w.optionFlags & ~kOptionNegative);
    // The "Use printer settings" item carries data 0, which is stored as the speed.
    if (const ListItem* s = controls_.speed.selection()) w.printSpeed = uint32_t(s->data);
    // The density index is stored directly, matching densityList, where item i stands for value i.
    if (controls_.density.selected >= 0) w.printDensity = uint32_t(controls_.density.selected);
    w.horizontalOffset = lengthFromText(controls_.horizontalOffset, unit_);
    w.verticalOffset = lengthFromText(controls_.verticalOffset, unit_);
    w.printWidth = lengthFromText(controls_.printWidth, unit_);
    w.copies = saturateTo<int16_t>(parseInteger(controls_.copies));
    // With nothing selected, -1 is stored.
    w.scalingMode = int16_t(controls_.scaling.selected);
}

Refresh PageSetupPage::refresh() {
    readControls();
    Refresh r;
    // A preview is requested only when the stored stock name is found in the printer's list.
    if (auto stock = findStock(textView(working_.stockName))) {
        r.preview = PreviewRequest{*stock, previewAngle(working_.orientation, working_.optionFlags),
                                   (working_.optionFlags & kOptionMirror) != 0,
                                   (working_.optionFlags & kOptionNegative) != 0};
    }
    // Whether the sheet is told of a change is decided by comparing the working settings with the
    // sheet's.
    r.changed = pageSetupChanged(working_, sheet_);
    return r;
}

void PageSetupPage::apply() {
    readControls();
    storeWorkingSettings(working_, sheet_);
}

void PageSetupPage::clampOffsets() {
    // Each offset text is rewritten through spinDecimal, within the range derived from the
    // selected stock's size.
    controls_.horizontalOffset =
        spinDecimal(controls_.horizontalOffset, 0, controls_.horizontalRange, unit_);
    controls_.verticalOffset =
        spinDecimal(controls_.verticalOffset, 0, controls_.verticalRange, unit_);
}

void PageSetupPage::clampCopies() {
    // The copies text is rewritten through spinInteger, within 1..maxCopies.
    controls_.copies = spinInteger(controls_.copies, 0, controls_.copiesRange);
}

}  // namespace vem
