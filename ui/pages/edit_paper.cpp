// The Edit Paper dialog's logic and the stock list edits it makes.
#include "ui/pages/edit_paper.h"

#include <algorithm>
#include <cstring>

#include "settings/text.h"
#include "ui/pages/page_strings.h"
#include "ui/ui_strings.h"

namespace vem {

namespace {

// These are the spin limits for the width and length edits. In each unit the width's upper bound
// is below the length's.
struct SizeRanges {
    SpinRange width;
    SpinRange length;
};

SizeRanges sizeRanges(MeasureUnit unit) {
    switch (unit) {
        case MeasureUnit::Centimetre:
            return {{10, 6553}, {10, 655350}};
        case MeasureUnit::Inch:
            return {{39, 25801}, {39, 2580118}};
        default:
            return {{100, 65535}, {100, 6553500}};
    }
}

// The stock's name text must equal the name exactly, character for character.
auto namedAs(std::u16string_view name) {
    return [name](const PaperStock& s) { return textView(s.name) == name; };
}

}  // namespace

EditPaperDialog::EditPaperDialog(std::u16string_view name, const std::vector<PaperStock>& stocks,
                                 const DeviceData& data, MeasureUnit unit)
    : openedName_(name), data_(data), unit_(unit) {
    // A new stock starts from the first stock's values (all zero when the list is empty), renamed
    // to the "new paper" text.
    PaperStock shown{};
    if (!stocks.empty()) shown = stocks.front();
    copyText(shown.name, std::u16string_view(loadUiString(text_id::kNewPaper)));
    auto found = std::find_if(stocks.begin(), stocks.end(), namedAs(name));
    // An existing name replaces the start values with that stock, including its own name. An empty
    // or unknown name keeps the new-paper values.
    if (!name.empty() && found != stocks.end()) shown = *found;
    const SizeRanges ranges = sizeRanges(unit);
    controls_.name = std::u16string(textView(shown.name));
    // The width edit shows the printable width, computed in int64_t. For example, 100000 - 2000 -
    // 3000 gives 95000.
    controls_.width =
        formatLength(int64_t{shown.width} - shown.leftMargin - shown.rightMargin, unit);
    controls_.length = formatLength(shown.length, unit);
    // The custom paper "USER" keeps its name.
    controls_.nameEditable = name != u"USER";
    controls_.widthRange = ranges.width;
    controls_.lengthRange = ranges.length;
}

PaperStock EditPaperDialog::stockFromControls() const {
    PaperStock stock{};
    copyText(stock.name, std::u16string_view(controls_.name));
    // The stock is value-initialized, so its margins are zero; each size is raised to the model's
    // minimum.
    stock.width = std::max(lengthFromText(controls_.width, unit_), data_.minLabelWidth);
    stock.length = std::max(lengthFromText(controls_.length, unit_), data_.minLabelLength);
    stock.stockFlags = kStockGapLabel | kStockSelectable;
    return stock;
}

std::optional<PaperStock> EditPaperDialog::previewStock() const {
    PaperStock stock = stockFromControls();
    if (stock.width <= 9999 || stock.length <= 9999) return std::nullopt;
    return stock;
}

std::optional<std::u16string> EditPaperDialog::accept(StockStore& store) const {
    const PaperStock stock = stockFromControls();
    // The old name is removed only after the save succeeds. When the name is unchanged, save has
    // already replaced the stock in place.
    if (!store.save(stock)) return std::nullopt;
    const std::u16string saved(textView(stock.name));
    if (saved != openedName_) store.remove(openedName_);
    return saved;
}

}  // namespace vem
