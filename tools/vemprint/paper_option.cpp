// Choosing the job's paper from --paper.
#include "tools/vemprint/paper_option.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/text.h"
#include "settings/devmode.h"
#include "settings/record_fields.h"
#include "settings/text.h"

namespace vem::print {

namespace {

// The shortest side the driver takes for a custom paper, um.
constexpr int64_t kMinSide = 10000;

// The number and whatever text follows it, trimmed; unit views the parsed text, so it is valid
// only while that text lives.
struct Length {
    double amount = 0;
    std::string_view unit;
};

// Strips only spaces at both ends; tabs stay and then keep a unit from matching.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Reads a positive finite decimal in fixed notation and takes the rest as the unit: " 72 mm "
// gives 72 and "mm", "58" gives an empty unit; an exponent is not read, so "1e3mm" leaves the unit
// "e3mm".
std::optional<Length> parseLength(std::string_view text) {
    text = trim(text);
    Length l;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), l.amount, std::chars_format::fixed);
    if (ec != std::errc() || !std::isfinite(l.amount) || l.amount <= 0) return std::nullopt;
    l.unit = trim(std::string_view(end, std::size_t(text.data() + text.size() - end)));
    return l;
}

// The unit must match exactly, case included; the product is capped at 1e12 um so llround cannot
// overflow. Example: 2 in gives 50800 um, 10 pt gives 3527.8, rounded to 3528.
std::optional<int64_t> micrometres(const Length& l, std::string_view unit) {
    constexpr std::pair<std::string_view, double> kUnits[] = {
        {"mm", 1000}, {"cm", 10000}, {"in", 25400}, {"pt", 25400.0 / 72}};
    for (const auto& [name, um] : kUnits) {
        if (unit == name) return int64_t(std::llround(std::min(l.amount * um, 1e12)));
    }
    return std::nullopt;
}

bool setNumber(std::vector<uint8_t>& record, std::string_view field, int64_t value,
               std::string& error) {
    return applyFieldChange(record, {findRecordField(field), value, {}}, error);
}

// Quoted names of the selectable stocks for error messages; index 0 is left out, as applyPaper
// treats it as the custom paper.
std::string stockNames(std::span<const PaperStock> stocks) {
    std::string names;
    for (std::size_t i = 1; i < stocks.size(); ++i) {
        if (!(stocks[i].stockFlags & kStockSelectable)) continue;
        names +=
            (names.empty() ? "\"" : ", \"") + platform::toAnsi(textView(stocks[i].name)) + "\"";
    }
    return names.empty() ? "none" : names;
}

// Case is folded only for code units below 128; all others must match exactly.
bool sameName(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (ignoreCase && x < 128 && y < 128) {
            x = char16_t(std::tolower(int(x)));
            y = char16_t(std::tolower(int(y)));
        }
        if (x != y) return false;
    }
    return true;
}

// Two passes, exact then ignoring case, so an exact match anywhere wins over an earlier one
// differing only in case.
std::optional<std::size_t> findStock(std::span<const PaperStock> stocks, std::string_view name) {
    const std::u16string wanted = platform::fromAnsi(name);
    for (bool ignoreCase : {false, true}) {
        for (std::size_t i = 0; i < stocks.size(); ++i) {
            if (sameName(textView(stocks[i].name), wanted, ignoreCase)) return i;
        }
    }
    return std::nullopt;
}

// Either way round fits: 200 x 80 mm fits a device 80 mm wide and 300 mm long.
bool fitsDevice(int64_t w, int64_t l, const DeviceData& data) {
    return (w <= data.deviceWidth && l <= data.deviceLength) ||
           (l <= data.deviceWidth && w <= data.deviceLength);
}

// %g drops trailing zeros: 72000 um gives "72", 72500 gives "72.5".
std::string mm(int64_t um) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(um) / 1000);
    return text;
}

// Checks both sides against the 10 mm minimum and the device, then writes the sides rounded to the
// nearest 0.1 mm (72049 um gives 720, 72050 gives 721), stopping at the first field that fails.
bool setCustomSize(int64_t width, int64_t length, const DeviceData& data,
                   std::vector<uint8_t>& record, std::string& error) {
    if (width < kMinSide || length < kMinSide || !fitsDevice(width, length, data)) {
        error = "--paper: the printer takes papers from 10 mm up to " + mm(data.deviceWidth) +
                " mm wide and " + mm(data.deviceLength) + " mm long, not " + mm(width) + " mm x " +
                mm(length) + " mm";
        return false;
    }
    return setNumber(record, "dmPaperSize", kCustomPaperNumber, error) &&
           setNumber(record, "dmPaperWidth", (width + 50) / 100, error) &&
           setNumber(record, "dmPaperLength", (length + 50) / 100, error);
}

}  // namespace

// The separator is the first x or X, or the two-byte multiplication sign when that comes earlier.
// A first number without a unit borrows the second's: "58x200mm" gives 58000 x 200000 um; a lone
// number without a unit is refused.
std::optional<PaperSize> parsePaperSize(std::string_view text) {
    std::size_t cross = text.find_first_of("xX");
    std::size_t crossBytes = 1;
    if (const std::size_t times = text.find("\xC3\x97"); times < cross) {
        cross = times;  // the multiplication sign
        crossBytes = 2;
    }
    const auto first = parseLength(text.substr(0, cross));
    if (!first) return std::nullopt;
    if (cross == std::string_view::npos) {
        const auto width = micrometres(*first, first->unit);
        return width ? std::optional<PaperSize>(PaperSize{*width, {}}) : std::nullopt;
    }
    const auto second = parseLength(text.substr(cross + crossBytes));
    if (!second) return std::nullopt;
    const auto width = micrometres(*first, first->unit.empty() ? second->unit : first->unit);
    const auto length = micrometres(*second, second->unit);
    if (!width || !length) return std::nullopt;
    return PaperSize{*width, *length};
}

// Stock names are tried before sizes. Stock 0 stands for the custom paper, so its stored size is
// checked like a typed one; any other stock must be selectable and is written as its paper number
// plus its form name.
bool applyPaper(std::string_view text, std::span<const PaperStock> stocks, const DeviceData& data,
                int32_t currentLength, std::vector<uint8_t>& record, bool& lengthFree,
                std::string& error) {
    lengthFree = false;
    if (const auto i = findStock(stocks, text)) {
        const PaperStock& stock = stocks[*i];
        if (*i == 0) return setCustomSize(stock.width, stock.length, data, record, error);
        if (!(stock.stockFlags & kStockSelectable)) {
            error = "--paper: the stock \"" + std::string(text) + "\" may not be chosen; the " +
                    "printer's stocks: " + stockNames(stocks);
            return false;
        }
        FieldChange name{findRecordField("dmFormName"), 0, std::u16string(textView(stock.name))};
        return setNumber(record, "dmPaperSize", kFirstStockNumber + int64_t(*i), error) &&
               applyFieldChange(record, name, error);
    }
    const auto size = parsePaperSize(text);
    if (!size) {
        error = "--paper: the printer has no stock \"" + std::string(text) +
                "\" and it is no size such as 72mm x 210mm or 80mm; the printer's stocks: " +
                stockNames(stocks);
        return false;
    }
    if (size->length) return setCustomSize(size->width, *size->length, data, record, error);
    // Set before the size is checked, so it stays true here even when setCustomSize fails.
    lengthFree = true;
    const int64_t length = std::clamp<int64_t>(currentLength, kMinSide,
                                               std::max<int64_t>(data.deviceLength, kMinSide));
    return setCustomSize(size->width, length, data, record, error);
}

}  // namespace vem::print
