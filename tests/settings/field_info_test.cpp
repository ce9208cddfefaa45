// What users may write for a field: value names, lengths with units, ranges, and the fields a job
// cannot set.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "settings/field_info.h"

namespace vem {
namespace {

// One description per field of the record, in its order, so that a field added to the record
// cannot go without its meaning and range.
TEST(FieldInfo, DescribesEveryFieldOfTheRecord) {
    // Descriptions are matched to fields by index. The test therefore fails when a description is
    // missing, and also when the two lists fall out of step.
    const auto fields = recordFields();
    const auto infos = fieldInfos();
    ASSERT_EQ(infos.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(std::string(fields[i].name));
        EXPECT_EQ(infos[i].name, fields[i].name);
        EXPECT_FALSE(infos[i].meaning.empty());
        // A range of 0..0 marks a text field. The equality needs both directions: every text field
        // has that range, and no numeric field does.
        EXPECT_EQ(infos[i].min == 0 && infos[i].max == 0, fields[i].type == FieldType::Text);
        for (const ValueName& v : infos[i].values) {
            for (char c : v.name) {
                // Stored value names use only lower case, digits and hyphens. The next test still
                // accepts "Floyd-Steinberg", so the parser is looser than the spelling rule.
                EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) ||
                            std::isdigit(static_cast<unsigned char>(c)) || c == '-')
                    << v.name;
            }
            // Bit-set fields name single bits that '+' combines, so their names are not held to
            // the min..max check that plain value lists must pass.
            EXPECT_TRUE(infos[i].bitSet || (v.value >= infos[i].min && v.value <= infos[i].max))
                << v.name;
        }
    }
}

// Each case gives the stored number and whether a rounding note is expected. feedOffset stores
// micrometres: 2.5 cm becomes 25000. dmPaperWidth stores tenths of a millimetre: 72mm becomes 720.
// feedBeforeDistance stores whole millimetres: 0.5in is 12.7 mm, rounded to 13. 10pt is 10 × 25400
// / 72 = 3527.8 um, rounded to 3528.
TEST(FieldInfo, TakesNamesUnitsAndNumbers) {
    const struct {
        const char* assignment;
        int64_t number;
        bool rounded;
    } cases[] = {
        {"ditherMethod=stucki", 3, false},      {"ditherMethod=Floyd-Steinberg", 0, false},
        {"cutter=per-page", 1, false},          {"languageIndex=zpl", 3, false},
        {"topLogoAlign=center", 1, false},      {"optionFlags=mirror+watermark", 0x101, false},
        {"optionFlags=0x28", 0x28, false},      {"feedOffset=20mm", 20000, false},
        {"feedOffset=2.5 cm", 25000, false},    {"feedOffset=-1in", -25400, false},
        {"horizontalOffset=10pt", 3528, true},  {"dmPaperWidth=72mm", 720, false},
        {"dmPaperLength=210.04mm", 2100, true}, {"feedBeforeDistance=0.5in", 13, true},
        {"feedBeforeDistance=7", 7, false},     {"watermarkScale=50%", 50, false},
        {"printSpeed=4in/s", 400, false},       {"dmPrintQuality=300", 300, false},
        {"dmPrintQuality=draft", -1, false},    {"caContrast=-100", -100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        std::string error, note;
        const auto change = parseSetting(c.assignment, error, note);
        ASSERT_TRUE(change) << error;
        EXPECT_EQ(change->number, c.number);
        // None of these cases uses dots. Dots need a printer resolution and are converted later,
        // in resolveForPrinter.
        EXPECT_FALSE(change->inDots);
        EXPECT_EQ(!note.empty(), c.rounded) << note;
    }
}

// Errors are matched as substrings, so each case pins only the part it is about: the range, the
// value names, the units, or the spelling suggestion.
TEST(FieldInfo, RefusesWhatTheDriverWouldDropOrNeverTake) {
    const struct {
        std::string assignment;
        const char* error;
    } cases[] = {
        {"languageIndex=4", "4 is outside 0..3 (vml 0, escpos 1, tspl 2, zpl 3)"},
        {"ditherMethod=10", "outside 0..9"},
        {"ditherMethod=blue", "blue is not a value it takes: 0..9 (floyd-steinberg 0"},
        {"cutter=per-sheet", "per-page 1, per-job 2"},
        {"dmCopies=0", "0 is outside 1..32767"},
        {"dmPrintQuality=600", "600 is not one of high -4, medium -3"},
        {"feedBeforeDistance=101mm", "101mm is outside 0..100 mm"},
        {"feedOffset=20furlongs", "or a length in mm, cm, in, pt, um or dots"},
        {"feedOffset=99999999999mm", "is outside"},
        {"watermarkScale=12.5%", "not a value it takes"},
        {"optionFlags=mirror+sideways", "not a value it takes"},
        {"optionFlags=0x1000", "outside 0..4095"},
        {"printerType=1", "a job cannot set it: the driver takes it from the printer's model"},
        {"signature=0", "a job cannot set it"},
        {"caSize=24", "resets the whole colour adjustment"},
        {"dithrMethod=3", "no field dithrMethod; did you mean ditherMethod?"},
        {"Cutter=1", "did you mean cutter?"},
        {"logo=1", "did you mean"},
        {"zzzzzz=1", "no field zzzzzz"},
        {"ditherMethod", "FIELD=VALUE"},
        {"dmFormName=" + std::string(32, 'x'), "shorter than 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        std::string error, note;
        EXPECT_FALSE(parseSetting(c.assignment, error, note));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // "zzzzzz" is close to no field name, so its error must offer no "did you mean" suggestion.
    std::string error, note;
    parseSetting("zzzzzz=1", error, note);
    EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
}

// These printer limits are tighter than the record's own ranges. The resolveForPrinter calls below
// pass 203 dpi.
DeviceData device() {
    DeviceData d{};
    d.maxCopies = 3;
    d.maxScale = 400;
    d.densityMax = 8;
    d.speedMin = 200;
    d.speedMax = 600;
    return d;
}

// A printer narrows the record's ranges, and dots become the field's unit at its resolution.
TEST(FieldInfo, PrinterRangesAndDots) {
    const struct {
        const char* assignment;
        int64_t number;  // -1: refused
        const char* text;
    } cases[] = {
        {"dmCopies=3", 3, ""},
        {"dmCopies=4", -1, "4 is outside 1..3 on this printer"},
        {"printDensity=8", 8, ""},
        {"printDensity=9", -1, "outside 0..8"},
        {"printSpeed=printer", 0, ""},
        {"printSpeed=400", 400, ""},
        {"printSpeed=100", -1, "outside 0 or 200..600 0.01 in/s"},
        {"printWidth=576dots", 72071, "is 72070.9 um, rounded to 72071 at 203 dpi"},
        {"feedBeforeDistance=203dots", 25, "25.4 mm, rounded to 25 at 203 dpi"},
        {"feedBeforeDistance=1000dots", -1, "1000dots is outside 0..100 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        std::string error, note;
        auto change = parseSetting(c.assignment, error, note);
        ASSERT_TRUE(change) << error;
        // resolveForPrinter narrows the field's range to the device limits and turns dots into the
        // field's unit. For example, 576 dots at 203 dpi is 576 × 25400 / 203 = 72070.9 um, which
        // rounds to 72071. Likewise 203 dots is 25.4 mm, which rounds to 25. Speed 0 ("printer")
        // stays allowed beside 200..600.
        const bool taken = resolveForPrinter(*change, device(), 203, error, note);
        EXPECT_EQ(taken, c.number >= 0) << error;
        if (taken) {
            EXPECT_EQ(change->number, c.number);
        }
        // Any change the printer accepts must end in the field's unit, never in dots.
        EXPECT_FALSE(change->inDots && taken);
        EXPECT_NE((taken ? note : error).find(c.text), std::string::npos) << (taken ? note : error);
    }
}

TEST(FieldInfo, NamesValuesAndBits) {
    const FieldInfo& dither = *findFieldInfo("ditherMethod");
    const FieldInfo& flags = *findFieldInfo("optionFlags");
    EXPECT_EQ(valueName(dither, 3), "stucki");
    EXPECT_EQ(valueName(dither, 11), "");
    // Both bits of 0x28 have names, and they are joined with '+'. In 0x1001 the unnamed bit 0x1000
    // follows the named one in hex.
    EXPECT_EQ(valueName(flags, 0x28), "out-direction-1+align-centre");
    EXPECT_EQ(valueName(flags, 0x1001), "mirror+0x1000");
    EXPECT_EQ(valueName(*findFieldInfo("topLogoAlign"), 1), "centre");
    // dmColor takes just two values, so its range is shown as a list rather than as a span.
    EXPECT_EQ(rangeText(*findFieldInfo("dmColor")), "1, 2");
}

}  // namespace
}  // namespace vem
