// ESC/POS: the exact bytes of the job and page sequences and of the image bands.
#include "render/writers/escpos_writer.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "decoders/escpos_decoder.h"
#include "settings/text.h"
#include "tests/render/writers/writer_fixture.h"
#include "tests/support/hex_compare.h"

namespace vem::test {
namespace {

// Ten millimetres at 203 dpi is 79 units: three steps of 0x18 = 24 and a last one of 0x07 = 7 (24
// * 3 + 7 = 79), between a fixed opening sequence and a fixed closing sequence.
const std::string kFeed10 = "1D 50 00 B4 1B 4A 18 1B 4A 18 1B 4A 18 1B 4A 07 1D 50 00 00 ";
// Fifteen millimetres at 203 dpi is 119 units: four steps of 24 and one of 0x17 = 23. This feed
// comes before every cut in the cases below.
const std::string kFeed15 = "1D 50 00 B4 1B 4A 18 1B 4A 18 1B 4A 18 1B 4A 18 1B 4A 17 1D 50 00 00 ";
const std::string kBuzzer = "1B 43 04 02 03 ";
const std::string kCutterNone = "1D 55 42 00 18 ";

struct SequenceCase {
    const char* name;
    std::function<void(PrivateDevmode&)> set;
    // The case names pair 0 with job start, 1 with page start, 2 with page end and 3 with job end.
    int phase;  // a CommandPhase, or -1 for the job setup
    std::string expected;
};

class EscPosSequences : public WriterTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(EscPosSequences, SendExactBytes) {
    const SequenceCase& c = GetParam();
    // gtest builds a new fixture for every case, so each case starts from the default private
    // settings and changes only what its lambda sets.
    c.set(settings.priv);
    EscPosWriter writer;
    if (c.phase < 0) {
        writer.writeJobSetup(job());
    } else {
        writer.writeCommandHook(job(), static_cast<CommandPhase>(c.phase));
    }
    EXPECT_BYTES_EQ(fromHex(c.expected), sent());
}

// Takes a std::function by value, so a generic lambda such as [](auto& p) converts to it and the
// setters can be written inline.
auto with(std::function<void(PrivateDevmode&)> f) {
    return f;
}
const auto kDefaults = with([](PrivateDevmode&) {});

// The cases fix when each option is sent. cashDrawer 1 to 3 pulse the first, second or both
// drawers at job start, and 4 to 6 do the same at job end. Alarm 1 to 4 sounds at one of the four
// phases. A when value of 1 places the feed at the page and 2 at the job. Out-of-range drawer and
// alarm numbers send nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscPosSequences,
    ::testing::Values(
        SequenceCase{"JobStartPlain", kDefaults, 0, "1B 40 " + kCutterNone},
        SequenceCase{"JobStartBothDrawers", with([](auto& p) { p.cashDrawer = 3; }), 0,
                     "1B 40 1B 70 00 19 FF 1B 70 01 19 FF " + kCutterNone},
        SequenceCase{"JobStartDrawerTwo", with([](auto& p) { p.cashDrawer = 2; }), 0,
                     "1B 40 1B 70 01 19 FF " + kCutterNone},
        SequenceCase{"JobStartDrawerAfterIsNotSent", with([](auto& p) { p.cashDrawer = 4; }), 0,
                     "1B 40 " + kCutterNone},
        SequenceCase{"JobStartDrawerOutOfRange", with([](auto& p) { p.cashDrawer = -1; }), 0,
                     "1B 40 " + kCutterNone},
        SequenceCase{"JobStartEverything", with([](auto& p) {
                         // Job start order: the leading 1B 40, the feed, the first drawer, the
                         // cutter sequence with 01 instead of 00, the buzzer, then the logo. The
                         // logo carries alignment 01, and id 5 and size 3 as its last two bytes.
                         p.feedBeforeWhen = 2;
                         p.feedBeforeDistance = 10;
                         p.cashDrawer = 1;
                         p.cutter = 1;
                         p.alarm = 1;
                         p.topLogoId = 5;
                         p.topLogoSize = 3;
                         p.topLogoAlign = 1;
                     }),
                     0,
                     "1B 40 " + kFeed10 + "1B 70 00 19 FF 1D 55 42 01 18 " + kBuzzer +
                         "1B 61 01 1C 70 05 03"},
        SequenceCase{"JobStartIgnoresUserText",
                     with([](auto& p) { copyText(p.userCommands[0], u"SIZE 1 mm,1 mm"); }), 0,
                     "1B 40 " + kCutterNone},
        SequenceCase{"JobStartLogoNumberTooLarge", with([](auto& p) { p.topLogoId = 300; }), 0,
                     "1B 40 " + kCutterNone},
        SequenceCase{"JobStartLogoSizeOutOfRange", with([](auto& p) {
                         // A logo size of 4 drops the whole logo. An out-of-range alignment keeps
                         // the logo.
                         p.topLogoId = 2;
                         p.topLogoSize = 4;
                     }),
                     0, "1B 40 " + kCutterNone},
        SequenceCase{"JobStartLogoAlignmentOutOfRangePrintsLeft", with([](auto& p) {
                         // Alignment 3, like -1 below, is sent as 00, the value that a logo with
                         // default alignment gets in the cutter test.
                         p.topLogoId = 2;
                         p.topLogoAlign = 3;
                     }),
                     0, "1B 40 " + kCutterNone + "1B 61 00 1C 70 02 00"},
        SequenceCase{"JobEndLogoAlignmentOutOfRangePrintsLeft", with([](auto& p) {
                         // At job end a bottom logo is always followed by 1D 50 00 48.
                         p.bottomLogoId = 4;
                         p.bottomLogoAlign = -1;
                     }),
                     3, "1B 61 00 1C 70 04 00 1D 50 00 48"},
        SequenceCase{"PageStartAlarmAndFeed", with([](auto& p) {
                         // Alarm 2 and feed-before 1 both fall at page start, with the buzzer
                         // first.
                         p.alarm = 2;
                         p.feedBeforeWhen = 1;
                         p.feedBeforeDistance = 10;
                     }),
                     1, kBuzzer + kFeed10},
        SequenceCase{"PageStartFeedOfZero", with([](auto& p) { p.feedBeforeWhen = 1; }), 1, ""},
        SequenceCase{"PageStartNegativeFeed", with([](auto& p) {
                         // Zero and negative distances send no feed at all, not even the opening
                         // and closing sequences.
                         p.feedBeforeWhen = 1;
                         p.feedBeforeDistance = -5;
                     }),
                     1, ""},
        SequenceCase{"PageEndCutterNone", kDefaults, 2, ""},
        SequenceCase{"PageEndCutEveryPage", with([](auto& p) { p.cutter = 1; }), 2,
                     kFeed15 + "1B 69"},
        SequenceCase{"PageEndEverything", with([](auto& p) {
                         // Page end order: buzzer, feed after, then the 15 mm feed and the cut.
                         p.alarm = 3;
                         p.feedAfterWhen = 1;
                         p.feedAfterDistance = 10;
                         p.cutter = 1;
                     }),
                     2, kBuzzer + kFeed10 + kFeed15 + "1B 69"},
        SequenceCase{"JobEndBothDrawers", with([](auto& p) { p.cashDrawer = 6; }), 3,
                     "1B 70 01 19 FF 1B 70 00 19 FF"},
        SequenceCase{"JobEndDrawerTwo", with([](auto& p) { p.cashDrawer = 5; }), 3,
                     "1B 70 01 19 FF"},
        SequenceCase{"JobEndDrawerBeforeIsNotSent", with([](auto& p) { p.cashDrawer = 1; }), 3, ""},
        SequenceCase{"JobEndEverythingInOrder", with([](auto& p) {
                         // Job end order: bottom logo, first drawer (4), feed after (when 2), the
                         // 15 mm feed and cut of cutter 2, and the buzzer (alarm 4) last.
                         p.bottomLogoId = 7;
                         p.bottomLogoAlign = 2;
                         p.cashDrawer = 4;
                         p.feedAfterWhen = 2;
                         p.feedAfterDistance = 10;
                         p.cutter = 2;
                         p.alarm = 4;
                     }),
                     3,
                     "1B 61 02 1C 70 07 00 1D 50 00 48 1B 70 00 19 FF " + kFeed10 + kFeed15 +
                         "1B 69 " + kBuzzer},
        SequenceCase{"JobEndAlarmOutOfRange", with([](auto& p) { p.alarm = 9; }), 3, ""},
        SequenceCase{"SetupDensity", with([](auto& p) { p.printDensity = 3; }), -1,
                     "1F 1B 1F 13 14 03"},
        SequenceCase{"SetupPrinterDensity", kDefaults, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class EscPosImage : public WriterTest {};

// Whatever the band loop does, the printer must get the page back: 50 rows make two full bands
// and one of 2 rows, which the decoder reads as one image.
TEST_F(EscPosImage, DecodesBackToThePageInEveryPrinterType) {
    const auto page = randomPage(3, 50, 7);
    // Type 2 is included: whatever it sends per band, the decoder must still rebuild one page.
    for (const int16_t type : {1, 0, 2}) {
        SCOPED_TRACE(type);
        settings.priv.printerType = type;
        EscPosWriter().writePageImage(job(), packed(page, 50));
        const auto decoded = decodeEscPos(sent());
        ASSERT_TRUE(decoded.ok()) << decoded.error;
        ASSERT_EQ(decoded.pages.size(), 1u);
        EXPECT_EQ(decoded.pages[0], (BitPlane{3, 50, page}));
    }
}

// The exact stream of a 25-row page, one byte per row: a band of 24 rows and one of a single row,
// each followed by ESC J 24 (printer type 1) or ESC J 0.
TEST_F(EscPosImage, BandsAndFeedsByteForByte) {
    std::vector<uint8_t> page(25);
    // Rows hold 0xA0 to 0xB8, so a misplaced byte shows which row moved; 0xB8, row 24, is the
    // second band.
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(0xA0 + i);
    const std::string rows =
        "A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 B1 B2 B3 B4 B5 B6 B7 ";
    for (const auto& [type, feed] : {std::pair<int16_t, std::string>{1, "18"}, {0, "00"}}) {
        SCOPED_TRACE(type);
        settings.priv.printerType = type;
        EscPosWriter().writePageImage(job(), packed(page, 25));
        // The two band headers differ only in the byte that holds the row count, 0x18 for 24 rows
        // and 0x01 for one. A header is 8 bytes and a feed is 3.
        EXPECT_BYTES_EQ(fromHex("1D 76 30 00 01 00 18 00 " + rows + "1B 4A " + feed +
                                " 1D 76 30 00 01 00 01 00 B8 1B 4A " + feed),
                        sent());
    }
}

TEST_F(EscPosImage, PagesTheCommandCannotCarrySendNothing) {
    const std::vector<uint8_t> wide(0x10000, 0xFF);
    const std::vector<uint8_t> small(8, 0xFF);
    EscPosWriter writer;
    writer.writePageImage(job(), packed(wide, 1));       // 65536 bytes per row
    writer.writePageImage(job(), packed(small, 0));      // no rows
    writer.writePageImage(job(), packed(small, -3));     // negative rows
    writer.writePageImage(job(), packed({1, 2, 3}, 4));  // less than a byte per row
    EXPECT_TRUE(sent().empty());
    // The widest accepted row goes out as one band: 8 header bytes + 65535 data bytes + a 3-byte
    // feed = 65546.
    writer.writePageImage(job(), packed(std::vector<uint8_t>(0xFFFF, 0), 1));
    EXPECT_EQ(sent().size(), 8u + 0xFFFF + 3);
}

TEST_F(EscPosImage, CutAfterEveryPageOrOnceAtTheJobEnd) {
    // All-zero rows keep the image data from containing 1B 69, so the count below sees only cuts.
    // The page is 72 bytes per row by 30 rows.
    const std::vector<uint8_t> white(72 * 30, 0);
    for (const int16_t cutter : {1, 2}) {
        SCOPED_TRACE(cutter);
        settings.priv.cutter = cutter;
        // Drawer 4 and bottom logo 1 give the job end a known tail to compare against.
        settings.priv.cashDrawer = 4;
        settings.priv.bottomLogoId = 1;
        EscPosWriter writer;
        writer.writeCommandHook(job(), CommandPhase::JobStart);
        writer.writePage(job(), packed(white, 30));
        writer.writePage(job(), packed(white, 30));
        writer.writeCommandHook(job(), CommandPhase::JobEnd);
        const auto bytes = sent();
        const auto decoded = decodeEscPos(bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error;
        EXPECT_EQ(decoded.pages.size(), 2u);
        const auto cut = fromHex("1B 69");
        std::size_t cuts = 0;
        // std::search finds the next match from `it`, and stepping one byte past its start keeps
        // the loop from finding that match again.
        for (auto it = bytes.begin();
             (it = std::search(it, bytes.end(), cut.begin(), cut.end())) != bytes.end(); ++it)
            ++cuts;
        // Cutter 1 cuts after each of the two pages; cutter 2 cuts once at the job end.
        EXPECT_EQ(cuts, cutter == 1 ? 2u : 1u);
        if (cutter == 2) {
            const auto tail =
                fromHex("1B 61 00 1C 70 01 00 1D 50 00 48 1B 70 00 19 FF " + kFeed15 + "1B 69");
            ASSERT_GE(bytes.size(), tail.size());
            EXPECT_BYTES_EQ(tail, std::span(bytes).last(tail.size()));
        }
    }
}

TEST(EscPosFeed, MotionUnitsAtTheVerticalResolution) {
    struct Case {
        int64_t millimetres;
        uint32_t dpi;
        std::string expected;
    };
    std::string sevenSteps;
    for (int i = 0; i < 7; ++i) sevenSteps += "1B 4A 18 ";
    // The counts match millimetres * dpi / 25.4 rounded down, e.g. 10 * 203 / 25.4 = 79.9 gives
    // 79, and 12 * 406 / 25.4 = 191.8 gives 191 = 7 * 24 + 23.
    const Case cases[] = {
        {10, 203, kFeed10},                                               // 79 units
        {15, 203, kFeed15},                                               // 119 units
        {3, 203, "1D 50 00 B4 1B 4A 17 1D 50 00 00"},                     // 23: no full step
        {10, 61, "1D 50 00 B4 1B 4A 18 1D 50 00 00"},                     // 24: no remainder step
        {12, 406, "1D 50 00 B4 " + sevenSteps + "1B 4A 17 1D 50 00 00"},  // 191
        {0, 203, ""},
        {-4, 203, ""},
    };
    MemoryPrinter printer;
    printer.startDoc(u"feed", u"RAW");
    // Feeds pass through an OutputBuffer, so each case is flushed before its bytes reach the
    // printer.
    OutputBuffer out(printer, kLanguageEscPos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millimetres);
        writeEscPosFeed(out, c.millimetres, c.dpi);
        ASSERT_TRUE(out.flushOutput());
        EXPECT_BYTES_EQ(fromHex(c.expected), printer.documents.back());
        // Emptying the document lets the next case be compared on its own bytes.
        printer.documents.back().clear();
    }
}

}  // namespace
}  // namespace vem::test
