/*
 * Checks the unit helpers behind the length fields: lengthFromText reads edit text as micrometres,
 * the format functions show micrometres in a unit, the spin functions step a field's text inside a
 * SpinRange, and offsetRange bounds offsets by the paper side.
 */
#include <gtest/gtest.h>

#include "ui/pages/units.h"

namespace vem {
namespace {

using U = MeasureUnit;

TEST(Units, EditTextToMicrometres) {
    struct Case {
        std::u16string_view text;
        U unit;
        int32_t expected;
    };
    // Digits past the unit's precision are cut, not rounded, so 1.019 inch equals 1.01. Leading
    // spaces are skipped and reading stops at the first non-digit. Text without a leading number
    // gives 0, and values out of range saturate at the int32 limits.
    const Case cases[] = {
        {u"12.5", U::Millimetre, 12500},
        {u"1.01", U::Inch, 25654},  // 1010 -> 101 -> x 254: hundredths of an inch
        {u"1.019", U::Inch, 25654},
        {u"0.29", U::Centimetre, 2900},  // exact: no binary rounding down to 2.89
        {u"-3.2", U::Millimetre, -3200},
        {u"  7", U::Centimetre, 70000},
        {u"abc", U::Millimetre, 0},
        {u"", U::Inch, 0},
        {u"12abc", U::Millimetre, 12000},
        {u"\u0661\u0662", U::Millimetre, 0},  // digits of another script are no number here
        {u"99999999999999999999999999", U::Millimetre, INT32_MAX},
        {u"-99999999999999999999999999", U::Centimetre, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lengthFromText(c.text, c.unit), c.expected)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(Units, DisplayAndSpin) {
    EXPECT_EQ(formatLength(40000, U::Millimetre), u"40.0");
    EXPECT_EQ(formatLength(40000, U::Centimetre), u"4.00");
    EXPECT_EQ(formatLength(25400, U::Inch), u"1.00");
    EXPECT_EQ(formatLengthTwoDecimals(48000, U::Millimetre), u"48.00");

    // Ranges count in the unit's own step: tenths of a millimetre, so 400 is 40.0 mm, and
    // hundredths of a centimetre.
    const SpinRange range{-400, 400};
    EXPECT_EQ(spinDecimal(u"1.0", 1, range, U::Millimetre), u"1.1");
    EXPECT_EQ(spinDecimal(u"0.29", 1, range, U::Centimetre), u"0.30");
    EXPECT_EQ(spinDecimal(u"50", 0, range, U::Millimetre), u"40.0");  // clamped on leaving
    EXPECT_EQ(spinDecimal(u"-50", -1, range, U::Millimetre), u"-40.0");
    EXPECT_EQ(spinInteger(u"250", 0, SpinRange{0, 100}), u"100");
    EXPECT_EQ(spinInteger(u"x", -1, SpinRange{1, 99}), u"1");
}

TEST(Units, OffsetRangesFollowThePaperSide) {
    EXPECT_EQ(offsetRange(40000, U::Millimetre).high, 400);  // tenths of a millimetre
    EXPECT_EQ(offsetRange(40000, U::Centimetre).high, 400);  // hundredths of a centimetre
    // 40000 / 254 is 157.48, cut to 157; low mirrors high.
    EXPECT_EQ(offsetRange(40000, U::Inch).high, 157);        // hundredths of an inch
    EXPECT_EQ(offsetRange(40000, U::Inch).low, -157);
    // A negative side is bounded by its magnitude: 2147483648 / 100 = 21474836.48, cut to
    // 21474836.
    EXPECT_EQ(offsetRange(INT32_MIN, U::Millimetre).high, 21474836);
}

}  // namespace
}  // namespace vem
