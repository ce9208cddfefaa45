// Reading the printers' status answers: each flag from each language, and answers that are not
// status (garbage, cut short) give nothing rather than a wrong state.
#include "printerapp/printer_status.h"

#include <gtest/gtest.h>

#include <string>

namespace vem::printerapp {
namespace {

using namespace std::string_literals;

// One row per answer: the language it is read in, its bytes, whether it should parse at all, and
// the four flags expected when it does.
struct Case {
    const char* name;
    PrinterLanguage language;
    std::string answer;
    bool parsed, paperOut, coverOpen, paused, error;
};

// ZPL ~HS answers: the first string's 2nd and 3rd fields are paper out and pause, the second's
// 3rd is head up.
std::string zpl(const char* paperOut, const char* paused, const char* headUp) {
    // The literals are split after each \x02 so the hex escape does not swallow the digits after
    // it. The s suffix makes them std::string so + joins them, and the answer is three framed
    // strings, each closed by \x03 and CR LF.
    return "\x02"
           "030,"s +
           paperOut + "," + paused + ",1245,000,0,0,0,000,0,0,0\x03\r\n" +
           "\x02"
           "001,0,"s +
           headUp + ",0,1,2,6,0,00000000,1,000\x03\r\n" +
           "\x02"
           "1234,0\x03\r\n";
}

// Answers holding a NUL byte take the s suffix, since a plain literal would stop at the NUL. The
// bad-flag row shows that one field outside 0 and 1 rejects the whole answer, and cutting to 40
// bytes ends the answer inside its first string.
TEST(PrinterStatus, ReadsEachLanguagesAnswer) {
    const Case cases[] = {
        {"escpos ready", PrinterLanguage::EscPos, "\x12\x12", true, false, false, false, false},
        {"escpos paper out", PrinterLanguage::EscPos, "\x12\x72", true, true, false, false, false},
        {"escpos cover open", PrinterLanguage::EscPos, "\x16\x12", true, false, true, false, false},
        {"escpos error", PrinterLanguage::EscPos, "\x52\x12", true, false, false, false, true},
        {"escpos garbage", PrinterLanguage::EscPos, "\xff\xff", false, false, false, false, false},
        {"escpos one byte", PrinterLanguage::EscPos, "\x12", false, false, false, false, false},
        {"zpl ready", PrinterLanguage::Zpl, zpl("0", "0", "0"), true, false, false, false, false},
        {"zpl paper out", PrinterLanguage::Zpl, zpl("1", "0", "0"), true, true, false, false,
         false},
        {"zpl paused, head up", PrinterLanguage::Zpl, zpl("0", "1", "1"), true, false, true, true,
         false},
        {"zpl bad flag", PrinterLanguage::Zpl, zpl("7", "0", "0"), false, false, false, false,
         false},
        {"zpl cut short", PrinterLanguage::Zpl, zpl("0", "0", "0").substr(0, 40), false, false,
         false, false, false},
        {"tspl ready", PrinterLanguage::Tspl, "\x00"s, true, false, false, false, false},
        {"tspl paper out", PrinterLanguage::Tspl, "\x04", true, true, false, false, false},
        {"tspl head open, paused", PrinterLanguage::Tspl, "\x11", true, false, true, true, false},
        {"tspl jam", PrinterLanguage::Tspl, "\x02", true, false, false, false, true},
        {"tspl two bytes", PrinterLanguage::Tspl, "\x00\x00"s, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = parseStatus(c.language, c.answer);
        // A mismatch ends the test; rows meant not to parse carry no flags and are skipped.
        ASSERT_EQ(s.has_value(), c.parsed);
        if (!s) continue;
        EXPECT_EQ(s->paperOut, c.paperOut);
        EXPECT_EQ(s->coverOpen, c.coverOpen);
        EXPECT_EQ(s->paused, c.paused);
        EXPECT_EQ(s->error, c.error);
    }
}

// answerComplete tells a reader when to stop waiting: two bytes for EscPos, one for Tspl, and all
// three strings for Zpl, so dropping the last five bytes leaves a Zpl answer incomplete.
TEST(PrinterStatus, KnowsWhenTheAnswerIsWhole) {
    EXPECT_FALSE(answerComplete(PrinterLanguage::EscPos, "\x12"));
    EXPECT_TRUE(answerComplete(PrinterLanguage::EscPos, "\x12\x12"));
    const std::string z = zpl("0", "0", "0");
    EXPECT_FALSE(answerComplete(PrinterLanguage::Zpl, z.substr(0, z.size() - 5)));
    EXPECT_TRUE(answerComplete(PrinterLanguage::Zpl, z));
    EXPECT_TRUE(answerComplete(PrinterLanguage::Tspl, "\x04"));
}

}  // namespace
}  // namespace vem::printerapp
