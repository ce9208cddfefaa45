// The texts and item data of the Page Setup lists.
#include "ui/pages/page_lists.h"

#include <cstdio>

#include "settings/devmode.h"
#include "settings/text.h"
#include "ui/pages/page_strings.h"
#include "ui/ui_strings.h"

namespace vem {

namespace {

// Builds "name (w unit x l unit)", with each length formatted in the chosen unit.
std::u16string stockText(std::u16string_view name, int64_t width, int64_t length,
                         MeasureUnit unit) {
    std::u16string text(name);
    const std::u16string_view u = unitName(unit);
    text += u" (";
    text += formatLength(width, unit);
    text += u' ';
    text += u;
    text += u" x ";
    text += formatLength(length, unit);
    text += u' ';
    text += u;
    text += u')';
    return text;
}

std::u16string speedText(int v) {
    char buffer[64];
    // v is in 0.01 in/s. For example, v = 300 gives "3.00 in/s(76.2 mm/s)", since 300 x 25.4 / 100
    // = 76.2.
    std::snprintf(buffer, sizeof buffer, "%.2f in/s(%.1f mm/s)", v / 100.0, v * 25.4 / 100.0);
    return asciiText(buffer);
}

}  // namespace

ListControl textList(std::initializer_list<uint32_t> ids, int selected) {
    ListControl list;
    for (uint32_t id : ids) list.items.push_back({loadUiString(id), 0, {}});
    // A selection outside the items, negative or too large, becomes -1.
    list.selected = selected >= 0 && selected < int(list.items.size()) ? selected : -1;
    return list;
}

ListControl stockList(const std::vector<PaperStock>& stocks, MeasureUnit unit,
                      std::u16string_view wanted, std::optional<CustomSize> customSize) {
    ListControl list;
    for (const PaperStock& s : stocks) {
        const auto name = textView(s.name);
        // The printable width is the stock width minus both margins, computed in int64_t.
        int64_t width = int64_t{s.width} - s.leftMargin - s.rightMargin;
        int64_t length = s.length;
        // Only the stock named "USER" takes the custom size.
        if (customSize && name == u"USER") {
            width = customSize->width;
            length = customSize->length;
        }
        // With duplicate names, the first match stays selected.
        if (name == wanted && list.selected < 0) list.selected = int(list.items.size());
        list.items.push_back({stockText(name, width, length, unit), 0, std::u16string(name)});
    }
    // When nothing matches, the first item is selected; an empty stock list leaves -1.
    if (list.selected < 0 && !list.items.empty()) list.selected = 0;
    return list;
}

ListControl directionList(int16_t orientation, uint32_t optionFlags) {
    // Any orientation other than 1 counts as landscape. Orientation 2 with a half turn gives 2 x 1
    // + 1 = 3.
    const int index = 2 * ((optionFlags & kOptionHalfTurn) ? 1 : 0) + (orientation != 1 ? 1 : 0);
    const uint32_t first = text_id::kFirstDirection;
    return textList({first, first + 1, first + 2, first + 3}, index);
}

ListControl speedList(const DeviceData& data, uint32_t printSpeed) {
    ListControl list;
    list.items.push_back({loadUiString(text_id::kUsePrinterSettings), 0, {}});
    list.selected = 0;
    // A zero step becomes 1, so the loop always advances.
    const int step = data.speedStep == 0 ? 1 : data.speedStep;
    // A negative step would never reach speedMax; it counts like its size.
    for (int v = data.speedMin; v <= data.speedMax; v += step < 0 ? -step : step) {
        // A print speed of 0 matches no item, so "Use printer settings" stays selected. The speeds
        // only grow, so at most one item matches.
        if (uint32_t(v) == printSpeed && v != 0) list.selected = int(list.items.size());
        list.items.push_back({speedText(v), v, {}});
    }
    return list;
}

ListControl densityList(int32_t densityMax, uint32_t printDensity) {
    ListControl list;
    list.items.push_back({loadUiString(text_id::kUsePrinterSettings), 0, {}});
    // Item i shows i - 1 with data i. With densityMax 3 the items are "Use printer settings", "0",
    // "1" and "2".
    for (int32_t i = 1; i <= densityMax; ++i) list.items.push_back({decimalText(i - 1), i, {}});
    // The density is an item index. A value of 4 with four items falls back to item 0.
    list.selected = printDensity < list.items.size() ? int(printDensity) : 0;
    return list;
}

ListControl scalingList(int16_t scalingMode) {
    // The scaling mode is the item index; a mode outside 0..4 leaves nothing selected.
    return textList({1941, 1947, 1942, 1943, 1944}, scalingMode);
}

}  // namespace vem
