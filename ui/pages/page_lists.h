// The lists the pages fill: each item's text and its item data, and which item is selected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/device_data.h"
#include "settings/paper_stock.h"
#include "ui/pages/units.h"

namespace vem {

struct ListItem {
    std::u16string text;
    int64_t data = 0;
    std::u16string name;  // the stock name of a stock list item
};

struct ListControl {
    std::vector<ListItem> items;
    int selected = -1;  // -1: nothing selected

    const ListItem* selection() const {
        return selected >= 0 && selected < int(items.size()) ? &items[selected] : nullptr;
    }
};

// A list of string-table texts, in the order given.
ListControl textList(std::initializer_list<uint32_t> ids, int selected);

// "name (w mm x l mm)" per stock with its printable width and length, the name as item data.
// The item whose name equals `wanted` is selected, else the first one. When `customSize` is
// given, the custom paper "USER" shows that size (width, length) instead of its stored one.
struct CustomSize {
    int32_t width = 0;
    int32_t length = 0;
};
ListControl stockList(const std::vector<PaperStock>& stocks, MeasureUnit unit,
                      std::u16string_view wanted, std::optional<CustomSize> customSize = {});

// "0    -Portrait" ... "270-Landscape"; the index is 2 x (half turn) + (landscape).
ListControl directionList(int16_t orientation, uint32_t optionFlags);

// "Use printer settings" (data 0), then one item per speed step of the model (data the speed in
// 0.01 in/s); the item of `printSpeed` is selected, else the first.
ListControl speedList(const DeviceData& data, uint32_t printSpeed);

// "Use printer settings", then "0" to densityMax - 1; item printDensity selected, else the first.
ListControl densityList(int32_t densityMax, uint32_t printDensity);

// None, Fit, Scale to the print width, Shrink and Crop oversized pages; item scalingMode.
ListControl scalingList(int16_t scalingMode);

}  // namespace vem
