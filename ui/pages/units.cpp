// Unit conversions and spin arithmetic of the pages' length edits.
#include "ui/pages/units.h"

#include <cstdio>
#include <limits>

#include "settings/lengths.h"

namespace vem {

namespace {

constexpr int64_t kSaturation = int64_t(1) << 52;  // far beyond any 32-bit length in thousandths

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// snprintf returns the length it wanted to write. Taking the minimum with 63 keeps the view inside
// the buffer when the text was cut, and a negative return gives empty text.
std::u16string formatted(const char* format, double value) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    if (n < 0) return {};
    return asciiText(std::string_view(buffer, std::min<std::size_t>(n, sizeof buffer - 1)));
}

}  // namespace

// 1 and 2 map to cm and inch. 0 and every other value, negative ones included, map to mm.
MeasureUnit measureUnitOf(int32_t stored) {
    switch (stored) {
        case 1:
            return MeasureUnit::Centimetre;
        case 2:
            return MeasureUnit::Inch;
        default:
            return MeasureUnit::Millimetre;
    }
}

std::u16string_view unitName(MeasureUnit unit) {
    switch (unit) {
        case MeasureUnit::Centimetre:
            return u"cm";
        case MeasureUnit::Inch:
            return u"inch";
        default:
            return u"mm";
    }
}

// Exact decimal reading: binary floating point would turn "0.29" x 100 into 28.999...
int64_t parseThousandths(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    // Only one sign is read. '-' sets negative and '+' is skipped.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t whole = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The cap keeps whole at most 2^52, so whole * 10 here and whole * 1000 below stay far
        // below the int64 limit (2^52 x 1000 is about 4.5e18, against 9.2e18).
        whole = std::min(whole * 10 + (text[i] - u'0'), kSaturation);
    }
    int64_t fraction = 0;
    if (i < text.size() && text[i] == u'.') {
        // The first fraction digit counts hundreds, the second tens and the third ones. From the
        // fourth on, scale is 0, so further digits are read but add nothing. "-2.5679" reads 2000
        // + 500 + 60 + 7 = 2567 and returns -2567.
        int64_t scale = 100;
        for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            fraction += (text[i] - u'0') * scale;
            scale /= 10;
        }
    }
    // The magnitude is capped before the sign is applied, so the result lies in -2^52..2^52.
    const int64_t value = std::min(whole * 1000 + fraction, kSaturation);
    return negative ? -value : value;
}

int32_t parseInteger(std::u16string_view text) {
    // Integer division truncates toward zero: "-7.9" reads -7900 thousandths and gives -7.
    return saturateTo<int32_t>(parseThousandths(text) / 1000);
}

std::u16string asciiText(std::string_view text) {
    // Each byte becomes one code unit unchanged, so only ASCII text keeps its characters.
    return std::u16string(text.begin(), text.end());
}

std::u16string decimalText(int64_t value) {
    return asciiText(std::to_string(value));
}

// Millimetres show with `millimetreFormat`, centimetres and inches always with two decimals.
std::u16string lengthText(int64_t micrometres, MeasureUnit unit, const char* millimetreFormat) {
    switch (unit) {
        case MeasureUnit::Centimetre:
            // 10000 micrometres make a centimetre, so 12345 um shows as "1.23".
            return formatted("%.2f", double(micrometres) / 10000.0);
        case MeasureUnit::Inch:
            // 25400 um make an inch, so 50800 um shows as "2.00".
            return formatted("%.2f", double(micrometres) / 1000.0 / 25.4);
        default:
            return formatted(millimetreFormat, double(micrometres) / 1000.0);
    }
}

std::u16string formatLength(int64_t micrometres, MeasureUnit unit) {
    return lengthText(micrometres, unit, "%.1f");
}

std::u16string formatLengthTwoDecimals(int64_t micrometres, MeasureUnit unit) {
    return lengthText(micrometres, unit, "%.2f");
}

int32_t lengthFromText(std::u16string_view text, MeasureUnit unit) {
    const int64_t thousandths = parseThousandths(text);
    switch (unit) {
        case MeasureUnit::Centimetre:
            // Thousandths of a centimetre times 10 are micrometres: "1.5" cm reads 1500 and gives
            // 15000.
            return saturateTo<int32_t>(thousandths * 10);
        case MeasureUnit::Inch:
            // Dividing first drops anything below a hundredth of an inch: "1.005" reads 1005, /10
            // gives 100, and x 254 gives 25400 um.
            return saturateTo<int32_t>(thousandths / 10 * 254);
        default:
            return saturateTo<int32_t>(thousandths);
    }
}

int64_t spinStepsFromText(std::u16string_view text, MeasureUnit unit) {
    const int64_t thousandths = parseThousandths(text);
    // "12.34" gives 123 steps in mm (thousandths / 100) and 1234 in cm or inch (thousandths / 10).
    return unit == MeasureUnit::Millimetre ? thousandths / 100 : thousandths / 10;
}

std::u16string textFromSpinSteps(int64_t steps, MeasureUnit unit) {
    return unit == MeasureUnit::Millimetre ? formatted("%.1f", double(steps) / 10.0)
                                           : formatted("%.2f", double(steps) / 100.0);
}

std::u16string spinDecimal(std::u16string_view text, int32_t delta, SpinRange range,
                           MeasureUnit unit) {
    // The text is reread, moved, clamped and written back in the unit's format, so a spin also
    // normalises the edit. For example, "3.456" mm with delta 1 becomes 34 + 1 = 35 steps, which
    // shows as "3.5".
    return textFromSpinSteps(range.clamp(spinStepsFromText(text, unit) + delta), unit);
}

std::u16string spinInteger(std::u16string_view text, int32_t delta, SpinRange range) {
    // The value is widened to 64 bits before delta is added, so an int32 extreme plus delta can't
    // overflow before the clamp.
    return decimalText(range.clamp(int64_t{parseInteger(text)} + delta));
}

SpinRange offsetRange(int32_t micrometres, MeasureUnit unit) {
    int64_t limit = int64_t{micrometres} / 100;
    // A side length in micrometres / 100 is already tenths of a mm and hundredths of a cm. For
    // inches, x 100 / 254 makes it hundredths of an inch: 210000 um gives 2100, or 826 in inches.
    if (unit == MeasureUnit::Inch) limit = limit * 100 / 254;
    // A negative side gives the same symmetric range.
    if (limit < 0) limit = -limit;
    const int32_t l = saturateTo<int32_t>(limit);
    return SpinRange{-l, l};
}

}  // namespace vem
