// Lengths as the pages show and read them: micrometres in the records, millimetres, centimetres
// or inches in the edits, and the spin arithmetic of the up-down controls beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vem {

enum class MeasureUnit : int32_t { Millimetre = 0, Centimetre = 1, Inch = 2 };

// The stored measure unit; anything unknown counts as millimetres.
MeasureUnit measureUnitOf(int32_t stored);

// "mm", "cm" or "inch".
std::u16string_view unitName(MeasureUnit unit);

// A decimal text as thousandths, truncated toward zero: an optional sign, digits, a point and
// more digits, after leading blanks; reading stops at the first other character, so a text that
// is no number reads as 0. Far too large values saturate.
int64_t parseThousandths(std::u16string_view text);

// The integer value of a text the same way ("12abc" reads 12, "abc" 0), saturated to 32 bits.
int32_t parseInteger(std::u16string_view text);

// A length for its edit: mm with one decimal, cm and inch with two.
std::u16string formatLength(int64_t micrometres, MeasureUnit unit);
// Always with two decimals (the print width).
std::u16string formatLengthTwoDecimals(int64_t micrometres, MeasureUnit unit);

// An edit's text as micrometres: the number x 1000 truncated, then x 10 for cm, or / 10 x 254
// for inch (an inch entry has a resolution of a hundredth of an inch). Saturated to 32 bits.
int32_t lengthFromText(std::u16string_view text, MeasureUnit unit);

// The steps a decimal spin counts in: tenths of a millimetre, hundredths of a centimetre or inch.
int64_t spinStepsFromText(std::u16string_view text, MeasureUnit unit);
std::u16string textFromSpinSteps(int64_t steps, MeasureUnit unit);

struct SpinRange {
    int32_t low = 0;
    int32_t high = 0;
    int64_t clamp(int64_t v) const { return v < low ? low : (v > high ? high : v); }
};

// A decimal spin moved by `delta` (0 just clamps, as when the edit loses the focus): the new text.
std::u16string spinDecimal(std::u16string_view text, int32_t delta, SpinRange range,
                           MeasureUnit unit);
// An integer spin ("%d").
std::u16string spinInteger(std::u16string_view text, int32_t delta, SpinRange range);

// The offset spin range for a paper side of `micrometres`: +-um/100 in tenths of a millimetre or
// hundredths of a centimetre, and that x 100 / 254 in hundredths of an inch.
SpinRange offsetRange(int32_t micrometres, MeasureUnit unit);

std::u16string asciiText(std::string_view text);
std::u16string decimalText(int64_t value);

}  // namespace vem
