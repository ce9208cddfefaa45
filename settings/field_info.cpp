// The settings record's fields as a user sees them: meaning, unit, range and value names, and the
// checked "FIELD=VALUE" every tool's --set goes through.
#include "settings/field_info.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vem {

namespace {

// The bounds are held as int64_t, so comparing them with values of 16- and 32-bit fields, signed
// or unsigned, cannot overflow.
constexpr int64_t kI16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kI16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kU16Max = std::numeric_limits<uint16_t>::max();
constexpr int64_t kU32Max = std::numeric_limits<uint32_t>::max();

// Lookups scan a table in order and take the first match. A value with two names ("colour" and
// "color", "align-centre" and "align-center") is shown by its first name, while either name is
// accepted.
constexpr ValueName kOrientations[] = {{"portrait", 1}, {"landscape", 2}};
constexpr ValueName kQualities[] = {{"high", -4},  {"medium", -3},  {"low", -2},
                                    {"draft", -1}, {"203dpi", 203}, {"300dpi", 300}};
constexpr ValueName kColours[] = {{"monochrome", 1}, {"colour", 2}, {"color", 2}};
constexpr ValueName kPaperNumbers[] = {{"custom", 256}};
// Bit names for optionFlags. parseBits ORs the named bits together, and valueName splits a value
// back into them.
constexpr ValueName kOptionBits[] = {
    {"mirror", 0x1},      {"negative", 0x2},      {"tspl-half-turn", 0x4}, {"out-direction-1", 0x8},
    {"align-left", 0x10}, {"align-centre", 0x20}, {"align-center", 0x20},  {"align-right", 0x40},
    {"half-turn", 0x80},  {"watermark", 0x100}};
constexpr ValueName kPostActions[] = {
    {"none", 0}, {"tear-off", 1}, {"peel-off", 2}, {"cut", 3}, {"cut-after-interval", 4}};
constexpr ValueName kDithers[] = {{"floyd-steinberg", 0},  {"adaptive", 1}, {"burkes", 2},
                                  {"stucki", 3},           {"jarvis", 4},   {"sierra", 5},
                                  {"stevenson-arce", 6},   {"bayer", 7},    {"none", 8},
                                  {"floyd-steinberg-9", 9}};
constexpr ValueName kPrintModes[] = {
    {"printer", 0}, {"direct-thermal", 1}, {"thermal-transfer", 2}};
constexpr ValueName kPrinterSetting[] = {{"printer", 0}};
constexpr ValueName kPaperSavings[] = {{"none", 0}, {"top", 1}, {"bottom", 2}, {"both", 3}};
constexpr ValueName kLanguages[] = {
    {"vml", 0}, {"escpos", 1}, {"esc-pos", 1}, {"tspl", 2}, {"zpl", 3}};
constexpr ValueName kScalings[] = {
    {"none", 0}, {"fit", 1}, {"width", 2}, {"shrink", 3}, {"crop", 4}};
constexpr ValueName kOnOff[] = {{"off", 0}, {"on", 1}};
constexpr ValueName kDrawers[] = {
    {"none", 0},           {"drawer-1-before", 1}, {"drawer-2-before", 2}, {"both-before", 3},
    {"drawer-1-after", 4}, {"drawer-2-after", 5},  {"both-after", 6}};
constexpr ValueName kCutters[] = {{"none", 0}, {"per-page", 1}, {"per-job", 2}};
constexpr ValueName kAlarms[] = {
    {"off", 0}, {"before-job", 1}, {"before-page", 2}, {"after-page", 3}, {"after-job", 4}};
constexpr ValueName kLogoIds[] = {{"none", 0}};
constexpr ValueName kLogoSizes[] = {
    {"normal", 0}, {"double-width", 1}, {"double-height", 2}, {"double", 3}};
constexpr ValueName kAlignments[] = {{"left", 0}, {"centre", 1}, {"center", 1}, {"right", 2}};
constexpr ValueName kWhen[] = {{"none", 0}, {"per-page", 1}, {"per-job", 2}};

// Used as setElsewhere, which makes parseSetting refuse the field whatever the value.
constexpr std::string_view kDriverSets =
    "the driver sets it; a record with another value loses its private part";

using U = FieldUnit;

// One row per field of recordFields(), in its order (checked by the tests).
constexpr FieldInfo kInfos[] = {
    {"dmOrientation", "page orientation", U::None, 1, 2, kOrientations, true},
    {"dmPaperSize", "paper number: 256 the custom paper, 256 + i stock i (see --paper)", U::None, 0,
     kI16Max, kPaperNumbers},
    {"dmPaperLength", "custom paper length", U::TenthMillimetre, 100, kI16Max},
    {"dmPaperWidth", "custom paper width", U::TenthMillimetre, 100, kI16Max},
    {"dmScale", "scale of the page", U::Percent, 1, kI16Max},
    {"dmCopies", "copies of each page", U::None, 1, kI16Max},
    {"dmPrintQuality", "print quality or resolution", U::None, -4, 300, kQualities, true},
    {"dmColor", "colour or monochrome", U::None, 1, 2, kColours, true},
    {"dmFormName", "name of the paper stock"},
    {"signature", "record signature \"VMDM\"", U::None, 0, kU32Max, {}, false, false, kDriverSets},
    {"version", "record version", U::None, 0, kU32Max, {}, false, false, kDriverSets},
    {"optionFlags", "mirror, negative, turns, alignment and watermark switches", U::None, 0, 0xFFF,
     kOptionBits, false, true},
    {"horizontalOffset", "page shift to the right", U::Micrometre, kI32Min, kI32Max},
    {"verticalOffset", "page shift downwards", U::Micrometre, kI32Min, kI32Max},
    {"postAction", "what the label printer does after printing", U::None, 0, 4, kPostActions},
    {"postActionOccurrence", "when the post action happens (kept, not used)", U::None, 0, kU32Max},
    {"postActionInterval", "pages between two post actions", U::Pages, 0, kU32Max},
    {"feedOffset", "feed offset", U::Micrometre, kI32Min, kI32Max},
    {"ditherMethod", "halftoning method", U::None, 0, 9, kDithers},
    {"caSize",
     "size of the colour adjustment (24)",
     U::None,
     0,
     kU16Max,
     {},
     false,
     false,
     "the driver sets it; another size resets the whole colour adjustment"},
    {"caFlags", "colour adjustment flags (kept, not used)", U::None, 0, kU16Max},
    {"caIlluminantIndex", "illuminant (kept, not used)", U::None, 0, 8},
    {"caRedGamma", "red gamma (kept, not used)", U::None, 1344, 65000},
    {"caGreenGamma", "green gamma (kept, not used)", U::None, 1344, 65000},
    {"caBlueGamma", "blue gamma (kept, not used)", U::None, 1344, 65000},
    {"caReferenceBlack", "reference black (kept, not used)", U::None, 0, 4000},
    {"caReferenceWhite", "reference white (kept, not used)", U::None, 6000, 10000},
    {"caContrast", "contrast", U::None, -100, 100},
    {"caBrightness", "brightness", U::None, -100, 100},
    {"caColorfulness", "colourfulness (kept, not used)", U::None, -100, 100},
    {"caRedGreenTint", "red-green tint (kept, not used)", U::None, -100, 100},
    {"printMode", "direct thermal or thermal transfer", U::None, 0, 2, kPrintModes},
    {"printSpeed", "print speed; 0 the printer's own", U::Speed, 0, kU32Max, kPrinterSetting},
    {"printDensity", "print density: n is level n - 1; 0 the printer's own", U::None, 0, kU32Max,
     kPrinterSetting},
    {"paperSaving", "blank space removed from the page", U::None, 0, 3, kPaperSavings},
    {"userCommands[0]", "printer command text sent before the job"},
    {"userCommands[1]", "printer command text sent before each page"},
    {"userCommands[2]", "printer command text sent after each page"},
    {"userCommands[3]", "printer command text sent after the job"},
    {"languageIndex", "printer language of the job", U::None, 0, 3, kLanguages},
    {"watermarkPath", "picture file printed under every page (optionFlags watermark)"},
    {"watermarkX", "watermark position across the free space", U::Percent, 0, 100},
    {"watermarkY", "watermark position down the free space", U::Percent, 0, 100},
    {"watermarkScale", "watermark width, of the page width", U::Percent, 0, 100},
    {"watermarkBrightness", "watermark brightness: 255 as drawn, lower is lighter", U::None, 0,
     255},
    {"scalingMode", "how the page is scaled", U::None, 0, 4, kScalings},
    {"printWidth", "print width", U::Micrometre, 0, kI32Max},
    {"lowResEnhance", "render at twice the printer's resolution", U::None, 0, 1, kOnOff},
    {"printerType",
     "printer type",
     U::None,
     kI16Min,
     kI16Max,
     {},
     false,
     false,
     "the driver takes it from the printer's model"},
    {"cashDrawer", "cash drawer kick", U::None, 0, 6, kDrawers},
    {"cutter", "paper cut", U::None, 0, 2, kCutters},
    {"alarm", "buzzer", U::None, 0, 4, kAlarms},
    {"topLogoId", "stored logo printed at the top of the document", U::None, 0, 9, kLogoIds},
    {"topLogoSize", "size of the top logo", U::None, 0, 3, kLogoSizes},
    {"topLogoAlign", "alignment of the top logo", U::None, 0, 2, kAlignments},
    {"bottomLogoId", "stored logo printed at the end of the document", U::None, 0, 9, kLogoIds},
    {"bottomLogoSize", "size of the bottom logo", U::None, 0, 3, kLogoSizes},
    {"bottomLogoAlign", "alignment of the bottom logo", U::None, 0, 2, kAlignments},
    {"feedBeforeDistance", "paper fed before printing", U::Millimetre, 0, 100},
    {"feedBeforeWhen", "when paper is fed before printing", U::None, 0, 2, kWhen},
    {"feedAfterWhen", "when paper is fed after printing", U::None, 0, 2, kWhen},
    {"feedAfterDistance", "paper fed after printing", U::Millimetre, 0, 100},
};

// Micrometres in one of the field's units; 0 for a field that is no length.
int64_t micrometresPer(FieldUnit unit) {
    // Used both for converting lengths and as the test for whether a field takes lengths at all
    // (non-zero).
    switch (unit) {
        case FieldUnit::Micrometre:
            return 1;
        case FieldUnit::TenthMillimetre:
            return 100;
        case FieldUnit::Millimetre:
            return 1000;
        default:
            return 0;
    }
}

struct LengthUnit {
    std::string_view suffix;
    double micrometres;  // 0: dots, which need the printer's resolution
};
// "pt" is 1/72 inch. A "dots" count is left unconverted until resolveForPrinter knows the
// printer's dpi.
constexpr LengthUnit kLengthUnits[] = {{"mm", 1000},         {"cm", 10000}, {"in", 25400},
                                       {"pt", 25400.0 / 72}, {"um", 1},     {"dots", 0}};

std::string lower(std::string_view text) {
    std::string s(text);
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Levenshtein distance kept in a single row; diagonal holds the previous row's value at j - 1. For
// example, "copies" against "dmcopies" gives 2 (two insertions).
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Returns the first entry with this value, which is what makes an alias's first name its shown
// name.
const ValueName* lookUpValue(const FieldInfo& info, int64_t value) {
    for (const ValueName& v : info.values) {
        if (v.value == value) return &v;
    }
    return nullptr;
}

// The comparison is exact and case-sensitive; callers that accept any case lower the name first.
std::optional<int64_t> lookUpName(const FieldInfo& info, std::string_view name) {
    for (const ValueName& v : info.values) {
        if (v.name == name) return v.value;
    }
    return std::nullopt;
}

// "a+b+c" of bit names, or a number.
std::optional<int64_t> parseBits(const FieldInfo& info, std::string_view text) {
    // A plain number is taken as it stands before any names are tried.
    if (auto n = parseNumber(std::string(text))) return n;
    int64_t bits = 0;
    while (!text.empty()) {
        // '+' and ',' both separate names: "mirror+watermark" gives 0x1 | 0x100 = 0x101. An empty
        // piece, as in "mirror++watermark", finds no name and refuses the whole text.
        const std::size_t plus = std::min(text.find_first_of("+,"), text.size());
        const auto bit = lookUpName(info, text.substr(0, plus));
        if (!bit) return std::nullopt;
        bits |= *bit;
        // When no separator is left, plus equals the length, and the min stops remove_prefix from
        // going past the end.
        text.remove_prefix(std::min(plus + 1, text.size()));
    }
    return bits;
}

// A decimal number, possibly with a fraction, followed by a unit suffix.
struct Quantity {
    double amount = 0;
    std::string_view unit;
};
std::optional<Quantity> parseQuantity(std::string_view text) {
    double amount = 0;
    // Fixed format only, so exponents such as "1e3" are not read. The text must start with the
    // number, and whatever follows is the unit.
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), amount, std::chars_format::fixed);
    // Amounts that are not finite are refused here, before any conversion.
    if (ec != std::errc() || !std::isfinite(amount)) return std::nullopt;
    std::string_view unit(end, std::size_t(text.data() + text.size() - end));
    while (unit.starts_with(' ')) unit.remove_prefix(1);
    return Quantity{amount, unit};
}

std::string numberText(double v) {
    char text[32];
    // %.6g keeps six significant digits, which is enough for the notes about rounding.
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// Rounds `amount` micrometres into the field's unit, with a note when rounding changed it.
int64_t toFieldUnit(const FieldInfo& info, double micrometres, std::string_view given,
                    std::string& note) {
    // Only length fields reach this point, so the divisor is never 0. Example: "1.25mm" for a 0.1
    // mm field is 1250 / 100 = 12.5, which std::round takes away from zero to 13, and a note is
    // set.
    const double exact = micrometres / double(micrometresPer(info.unit));
    const double rounded = std::round(exact);
    if (rounded != exact) {
        note = std::string(info.name) + "=" + std::string(given) + " is " + numberText(exact) +
               " " + std::string(unitName(info.unit)) + ", rounded to " + numberText(rounded);
    }
    // Far beyond any field's range, so that it is refused rather than wrapped.
    return int64_t(std::clamp(rounded, -1e12, 1e12));
}

bool inRange(const FieldInfo& info, int64_t v, const FieldRange& range) {
    // A named-only field accepts only values that have a name. Otherwise zeroToo admits 0 besides
    // min..max.
    if (info.namedOnly) return !valueName(info, v).empty();
    return (v >= range.min && v <= range.max) || (range.zeroToo && v == 0);
}

// Why a value is refused: outside the range, or no value of the field at all.
std::string refusal(const FieldInfo& info, std::string_view value, const FieldRange& range,
                    bool understood) {
    // understood is true when the text did give a number. The message then says the value is
    // outside the range; otherwise it says the text is no value the field takes, and lists what it
    // would take.
    std::string text = "--set " + std::string(info.name) + ": " +
                       (value.empty() ? std::string("no value") : std::string(value));
    if (info.namedOnly) return text + " is not one of " + valueNamesText(info);
    text += (understood ? " is outside " : " is not a value it takes: ") + rangeText(info, range);
    if (const auto unit = unitName(info.unit); !unit.empty()) text += " " + std::string(unit);
    if (!info.values.empty() && !info.namedOnly) text += " (" + valueNamesText(info) + ")";
    // The hint about length units is added only for length fields whose text could not be read at
    // all.
    if (!understood && micrometresPer(info.unit) != 0) {
        text += ", or a length in mm, cm, in, pt, um or dots";
    }
    return text;
}

// The number a value text stands for in the field's unit; nothing when it is no number, name or
// length of the field.
std::optional<int64_t> fieldNumber(const FieldInfo& info, std::string_view value, bool& inDots,
                                   std::string& note) {
    // Tried in order: bit names, names in any case, plain numbers, then an amount with a unit. A
    // name such as "203dpi" is therefore found before the text is tried as a quantity.
    if (info.bitSet) return parseBits(info, value);
    if (auto named = lookUpName(info, lower(value))) return named;
    if (auto n = parseNumber(std::string(value))) return n;
    const auto q = parseQuantity(value);
    if (!q) return std::nullopt;
    // Percent fields take "%" or no unit, but only whole amounts: "50.5%" is refused.
    if (info.unit == FieldUnit::Percent && (q->unit == "%" || q->unit.empty())) {
        return q->amount == std::round(q->amount) ? std::optional<int64_t>(q->amount)
                                                  : std::nullopt;
    }
    if (info.unit == FieldUnit::Speed && (q->unit == "in/s" || q->unit == "ips")) {
        // Speed is kept in hundredths of an inch per second, so "4 ips" gives 400.
        return int64_t(std::clamp(std::round(q->amount * 100), -1e12, 1e12));
    }
    // Any other unit is accepted only by length fields.
    if (micrometresPer(info.unit) == 0) return std::nullopt;
    const std::string unit = lower(q->unit);
    for (const LengthUnit& u : kLengthUnits) {
        if (unit != u.suffix) continue;
        // A dots count must be whole. It is returned unconverted with inDots set, because turning
        // it into a length needs the printer's dpi.
        if (u.micrometres == 0) {
            if (q->amount != std::round(q->amount)) return std::nullopt;
            inDots = true;
            return int64_t(q->amount);
        }
        // Example: "2in" for a micrometre field gives 2 × 25400 = 50800, with no note since
        // nothing was rounded.
        return toFieldUnit(info, q->amount * u.micrometres, value, note);
    }
    return std::nullopt;
}

}  // namespace

std::span<const FieldInfo> fieldInfos() {
    return kInfos;
}

const FieldInfo* findFieldInfo(std::string_view name) {
    // The rows follow recordFields() one for one.
    const RecordField* field = findRecordField(name);
    // A field's index in recordFields is used as its index into kInfos.
    const std::size_t i = field ? std::size_t(field - recordFields().data()) : std::size(kInfos);
    // Checking the name as well returns nullptr, rather than the wrong row, if the two lists ever
    // disagree.
    return i < std::size(kInfos) && kInfos[i].name == name ? &kInfos[i] : nullptr;
}

std::string_view unitName(FieldUnit unit) {
    switch (unit) {
        case FieldUnit::Micrometre:
            return "um";
        case FieldUnit::TenthMillimetre:
            return "0.1 mm";
        case FieldUnit::Millimetre:
            return "mm";
        case FieldUnit::Percent:
            return "%";
        case FieldUnit::Speed:
            return "0.01 in/s";
        case FieldUnit::Pages:
            return "pages";
        default:
            return {};
    }
}

std::optional<int64_t> valueOfName(const FieldInfo& info, std::string_view name) {
    // Lowered first, so names are matched in any case.
    return lookUpName(info, lower(name));
}

std::string valueName(const FieldInfo& info, int64_t value) {
    // A field that is not a bit set returns its value's first name, or an empty string when the
    // value has none.
    if (!info.bitSet) {
        const ValueName* v = lookUpValue(info, value);
        return v ? std::string(v->name) : std::string();
    }
    std::string names;
    int64_t rest = value;
    // Bit sets are split greedily in table order, and entries valued 0 are skipped. An alias is
    // skipped because its bits are already cleared from rest. Example: 0x301 gives
    // "mirror+watermark+0x200".
    for (const ValueName& v : info.values) {
        if ((rest & v.value) == v.value && v.value != 0) {
            names += (names.empty() ? "" : "+") + std::string(v.name);
            rest &= ~v.value;
        }
    }
    if (rest != 0) {
        char hex[24];
        const auto [end, ec] = std::to_chars(hex, hex + sizeof hex, uint64_t(rest), 16);
        // Leftover bits that no name covers are shown in hex. If to_chars fails, only the prefix
        // appears, with no digits.
        names += (names.empty() ? "0x" : "+0x") + std::string(hex, ec == std::errc() ? end : hex);
    }
    return names;
}

std::string valueNamesText(const FieldInfo& info) {
    std::string text;
    for (const ValueName& v : info.values) {
        // Other names of a value are taken but not shown.
        if (&v != info.values.data() && lookUpValue(info, v.value) != &v) continue;
        char number[24];
        // Bit values are shown in hex and other values in decimal.
        std::snprintf(number, sizeof number, info.bitSet ? "0x%llx" : "%lld",
                      static_cast<long long>(v.value));
        text += (text.empty() ? "" : ", ") + std::string(v.name) + " " + number;
    }
    return text;
}

std::string rangeText(const FieldInfo& info) {
    return rangeText(info, {info.min, info.max, false});
}

std::string rangeText(const FieldInfo& info, const FieldRange& range) {
    // min == max == 0 marks a text field, the same test parseSetting uses; such a field has no
    // range to show.
    if (info.min == 0 && info.max == 0) return {};
    if (info.namedOnly) {
        std::string text;
        int64_t last = 0;
        for (const ValueName& v : info.values) {
            // Only a value repeating the entry just before it is skipped, which covers aliases
            // placed next to each other.
            if (!text.empty() && v.value == last) continue;
            text += (text.empty() ? "" : ", ") + std::to_string(v.value);
            last = v.value;
        }
        return text;
    }
    // Example: the range {1, 10, zeroToo} gives "0 or 1..10".
    std::string text = std::to_string(range.min) + ".." + std::to_string(range.max);
    return range.zeroToo ? "0 or " + text : text;
}

std::vector<std::string_view> closestFieldNames(std::string_view name) {
    const std::string wanted = lower(name);
    std::vector<std::pair<std::size_t, std::string_view>> scored;
    for (const FieldInfo& f : kInfos) {
        const std::string candidate = lower(f.name);
        // Both names are lowered, so case differences cost nothing.
        std::size_t d = editDistance(wanted, candidate);
        // A part of a name ("dither", "logo") counts as close.
        if (wanted.size() >= 4 && candidate.find(wanted) != std::string::npos)
            d = std::min<std::size_t>(d, 1);
        // The allowed distance is max(2, length / 3): 2 for "dithr", 4 for a 12-character name.
        if (d <= std::max<std::size_t>(2, wanted.size() / 3)) scored.emplace_back(d, f.name);
    }
    // The sort is stable, so names at the same distance keep the table's order; at most three are
    // returned.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < scored.size() && i < 3; ++i) names.push_back(scored[i].second);
    return names;
}

FieldRange printerRange(const FieldInfo& info, const DeviceData& data) {
    // Starts from the table's range and narrows it only with device limits that are set. A
    // maxCopies of 0, for example, leaves 1..32767.
    FieldRange range{info.min, info.max, false};
    const std::string_view n = info.name;
    if (n == "dmCopies" && data.maxCopies >= 1) range.max = data.maxCopies;
    if (n == "dmScale" && data.maxScale >= 1) range.max = data.maxScale;
    if (n == "printDensity" && data.densityMax >= 0) range.max = data.densityMax;
    if (n == "printSpeed" && data.speedMin > 0 && data.speedMax >= data.speedMin) {
        // A known speed range replaces the table's range entirely, with 0 (the printer's own
        // speed) still allowed.
        range = {data.speedMin, data.speedMax, true};
    }
    return range;
}

std::optional<FieldChange> parseSetting(std::string_view assignment, std::string& error,
                                        std::string& note) {
    note.clear();
    // The name ends at the first '=', so the value itself may contain '='.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        error = "--set takes FIELD=VALUE, not " + std::string(assignment);
        return std::nullopt;
    }
    const std::string_view name = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    const FieldInfo* info = findFieldInfo(name);
    if (!info) {
        error = "--set: the settings record has no field " + std::string(name);
        const auto close = closestFieldNames(name);
        for (std::size_t i = 0; i < close.size(); ++i) {
            // Builds "; did you mean a, b or c?" from up to three close names.
            error += (i == 0                  ? "; did you mean "
                      : i + 1 == close.size() ? " or "
                                              : ", ") +
                     std::string(close[i]);
        }
        if (!close.empty()) error += "?";
        return std::nullopt;
    }
    // Fields the driver fills itself are refused whatever value is given.
    if (!info->setElsewhere.empty()) {
        error = "--set " + std::string(name) +
                ": a job cannot set it: " + std::string(info->setElsewhere);
        return std::nullopt;
    }
    if (info->min == 0 && info->max == 0) {  // a text: the record's own limits
        // Text fields go through parseFieldChange with the whole assignment, which applies the
        // record's own limits.
        return parseFieldChange(assignment, error);
    }
    FieldChange change;
    change.field = findRecordField(name);
    const auto number = fieldNumber(*info, value, change.inDots, note);
    // Only the table's range is checked here; resolveForPrinter later checks the printer's
    // narrower one.
    const FieldRange range{info->min, info->max, false};
    // A dots count has no value in the field's unit yet, so its range check waits for
    // resolveForPrinter.
    if (!number || (!change.inDots && !inRange(*info, *number, range))) {
        error = refusal(*info, value, range, number.has_value());
        return std::nullopt;
    }
    // note may already describe rounding done by fieldNumber.
    change.number = *number;
    return change;
}

bool resolveForPrinter(FieldChange& change, const DeviceData& data, uint32_t dpi,
                       std::string& error, std::string& note) {
    const FieldInfo* info = findFieldInfo(change.field->name);
    // Fields whose min equals max, text fields among them, have nothing to resolve and pass.
    if (!info || info->min == info->max) return true;
    const FieldRange range = printerRange(*info, data);
    std::string given = std::to_string(change.number);
    if (change.inDots) {
        if (dpi == 0) {
            error = "--set " + std::string(info->name) + ": the printer's resolution is unknown";
            return false;
        }
        given += "dots";
        // Dots become micrometres through the dpi. Example: 100 dots at 203 dpi is 2540000 / 203 ≈
        // 12512.3 um, rounded to 12512 for a micrometre field, with a note ending " at 203 dpi".
        change.number = toFieldUnit(*info, double(change.number) * 25400 / dpi, given, note);
        change.inDots = false;
        if (!note.empty()) note += " at " + std::to_string(dpi) + " dpi";
    }
    // Example: dmCopies 50 on a printer with maxCopies 10 is refused, and the message ends "on
    // this printer".
    if (!inRange(*info, change.number, range)) {
        error = refusal(*info, given, range, true) + " on this printer";
        return false;
    }
    return true;
}

}  // namespace vem
