// TSPL: the job setup texts in order, the label size, the BITMAP bands and the user's texts.
#include "render/writers/tspl_writer.h"

#include <functional>
#include <string>

#include "decoders/tspl_decoder.h"
#include "platform/text.h"
#include "settings/text.h"
#include "tests/render/writers/writer_fixture.h"
#include "tests/support/hex_compare.h"

namespace vem::test {
namespace {

// Every TSPL case builds the shared fixture with the TSPL language index, calls one writer method
// and then reads back, through sentText(), all the bytes the spooler received.
class TsplTest : public WriterTest {
  protected:
    TsplTest() : WriterTest(kLanguageTspl) {}
};

// These are the post-action lines when postAction is 0, with all three switches off. When one
// action is chosen, its ON line moves to the end after the two remaining OFF lines, as the
// TearOff, PeelOff and Everything cases show.
const std::string kNoPostAction = "SET TEAR OFF\r\nSET PEEL OFF\r\nSET CUTTER OFF\r\n";
// This pair appears in every setup case shown, after the post-action lines and before any SPEED
// line.
const std::string kDirection = "DIRECTION 0,0\r\nREFERENCE 0,0\r\n";
// A feedOffset of 0 still sends an OFFSET line. The value is in thousandths of a millimetre,
// printed with two decimals, so 20000 becomes 20.00 mm and -1500 becomes -1.50 mm.
const std::string kNoOffset = "OFFSET 0.00 mm\r\n";

// In one parameterised setup case, the lambda changes the document's private settings and the
// installed paper from their defaults. expected is the whole text writeJobSetup must send.
struct SetupCase {
    const char* name;
    std::function<void(PrivateDevmode&, InstalledPaper&)> set;
    std::string expected;
};

class TsplSetup : public TsplTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(TsplSetup, SendsTheLinesInOrder) {
    GetParam().set(settings.priv, paper);
    TsplWriter().writeJobSetup(job());
    EXPECT_EQ(sentText(), GetParam().expected);
}

using P = PrivateDevmode;
using Paper = InstalledPaper;

INSTANTIATE_TEST_SUITE_P(
    Cases, TsplSetup,
    ::testing::Values(
        SetupCase{"Defaults", [](P&, Paper&) {}, kNoPostAction + kDirection + kNoOffset},
        SetupCase{"Everything",
                  [](P& p, Paper& paper) {
                      // printMode 1 with no paper speed gives SET RIBBON OFF, and postAction 3
                      // turns the cutter on.
                      p.printMode = 1;
                      p.postAction = 3;
                      // printSpeed 400 becomes SPEED 4.00, and printDensity 5 becomes DENSITY 4,
                      // one less than the setting.
                      p.printSpeed = 400;
                      p.printDensity = 5;
                      p.feedOffset = 20000;
                      // The gap label flag adds a GAP line after OFFSET, built from gapHeight 2000
                      // and gapOffset 3050 in thousandths of a millimetre.
                      paper.stockFlags = kStockGapLabel;
                      paper.gapHeight = 2000;
                      paper.gapOffset = 3050;
                  },
                  "SET RIBBON OFF\r\nSET TEAR OFF\r\nSET PEEL OFF\r\nSET CUTTER ON\r\n" +
                      kDirection +
                      "SPEED 4.00\r\nDENSITY 4\r\nOFFSET 20.00 mm\r\nGAP 2.000 mm,3.050 mm\r\n"},
        SetupCase{"PaperDensityWins",
                  [](P& p, Paper& paper) {
                      // A nonzero stockDensity replaces printDensity and is also sent one lower,
                      // so 8 gives DENSITY 7.
                      p.printDensity = 3;
                      paper.stockDensity = 8;
                  },
                  kNoPostAction + kDirection + "DENSITY 7\r\n" + kNoOffset},
        SetupCase{"PaperWithSpeedDecidesTheRibbon",
                  [](P& p, Paper& paper) {
                      // When the paper has its own speed, the ribbon line follows the paper's
                      // thermal transfer flag, so printMode 2 still gives RIBBON OFF here.
                      // stockSpeed 300 gives SPEED 3.00.
                      p.printMode = 2;
                      paper.stockSpeed = 300;
                  },
                  "SET RIBBON OFF\r\n" + kNoPostAction + kDirection + "SPEED 3.00\r\n" + kNoOffset},
        SetupCase{"PaperForThermalTransfer",
                  [](P&, Paper& paper) {
                      // With the thermal transfer flag and a paper speed, the ribbon is turned on
                      // even though printMode keeps its default.
                      paper.stockSpeed = 250;
                      paper.stockFlags = kStockThermalTransfer;
                  },
                  "SET RIBBON ON\r\n" + kNoPostAction + kDirection + "SPEED 2.50\r\n" + kNoOffset},
        SetupCase{"PrintModeOutOfRangeSendsNoRibbon",
                  [](P& p, Paper& paper) {
                      // printMode 3 sends no ribbon line at all, even with a paper speed set,
                      // while the SPEED line is still sent.
                      p.printMode = 3;
                      paper.stockSpeed = 300;
                  },
                  kNoPostAction + kDirection + "SPEED 3.00\r\n" + kNoOffset},
        SetupCase{"ThermalTransferMode", [](P& p, Paper&) { p.printMode = 2; },
                  "SET RIBBON ON\r\n" + kNoPostAction + kDirection + kNoOffset},
        SetupCase{"TearOff", [](P& p, Paper&) { p.postAction = 1; },
                  "SET PEEL OFF\r\nSET CUTTER OFF\r\nSET TEAR ON\r\n" + kDirection + kNoOffset},
        SetupCase{"PeelOff", [](P& p, Paper&) { p.postAction = 2; },
                  "SET TEAR OFF\r\nSET CUTTER OFF\r\nSET PEEL ON\r\n" + kDirection + kNoOffset},
        SetupCase{"CutAtIntervalSendsNoPostAction", [](P& p, Paper&) { p.postAction = 4; },
                  kDirection + kNoOffset},
        // 12.345 is 12.3450003 in single precision but 12.3449999 in double.
        SetupCase{"OffsetInSinglePrecision", [](P& p, Paper&) { p.feedOffset = 12345; },
                  kNoPostAction + kDirection + "OFFSET 12.35 mm\r\n"},
        SetupCase{"NegativeOffset", [](P& p, Paper&) { p.feedOffset = -1500; },
                  kNoPostAction + kDirection + "OFFSET -1.50 mm\r\n"},
        SetupCase{"GapLabels",
                  [](P&, Paper& paper) {
                      // gapOffset stays 0, so the second GAP value is 0.000 mm.
                      paper.stockFlags = kStockGapLabel;
                      paper.gapHeight = 3000;
                  },
                  kNoPostAction + kDirection + kNoOffset + "GAP 3.000 mm,0.000 mm\r\n"},
        SetupCase{"BlackMarks",
                  [](P&, Paper& paper) {
                      // The black mark flag sends BLINE with the same two values in place of GAP.
                      paper.stockFlags = kStockBlackMarkLabel;
                      paper.gapHeight = 3000;
                  },
                  kNoPostAction + kDirection + kNoOffset + "BLINE 3.000 mm,0.000 mm\r\n"},
        SetupCase{"Continuous", [](P&, Paper& paper) { paper.stockFlags = kStockContinuous; },
                  kNoPostAction + kDirection + kNoOffset + "GAP 0 mm,0 mm\r\n"},
        SetupCase{"ContinuousWithoutLength",
                  [](P&, Paper& paper) { paper.stockFlags = kStockUnfixedContinuous | 0x20; },
                  kNoPostAction + kDirection + kNoOffset + "GAP 0 mm,0 mm\r\n"},
        SetupCase{
            "MixedMediaBitsSendNoSensor",
            [](P&, Paper& paper) { paper.stockFlags = kStockGapLabel | kStockBlackMarkLabel; },
            kNoPostAction + kDirection + kNoOffset}),
    [](const auto& info) { return std::string(info.param.name); });

// dmPaperWidth and dmPaperLength are tenths of a millimetre, so 719 prints as 71.9 mm. Every
// header is followed by CLS.
TEST_F(TsplTest, LabelSizeInTenthsOfAMillimetre) {
    struct Case {
        int16_t width, length;
        const char* expected;
    };
    // static_cast<int16_t>(40000) is -25536, so the expected 4000.0 mm shows that the writer reads
    // the length as an unsigned 16-bit value.
    const Case cases[] = {
        {719, 1000, "SIZE 71.9 mm,100.0 mm\r\nCLS\r\n"},
        {5, 0, "SIZE 0.5 mm,0.0 mm\r\nCLS\r\n"},
        // A 4 m receipt is stored as 40000 cut to 16 bits; it stays 4000.0 mm.
        {800, static_cast<int16_t>(40000), "SIZE 80.0 mm,4000.0 mm\r\nCLS\r\n"},
    };
    for (const Case& c : cases) {
        settings.dm.dmPaperWidth = c.width;
        settings.dm.dmPaperLength = c.length;
        TsplWriter().writePageHeader(job());
        EXPECT_EQ(sentText(), c.expected);
    }
    // The trailer starts with a line break that ends the preceding bitmap bytes, then prints one
    // set of one copy.
    TsplWriter().writePageTrailer(job());
    EXPECT_EQ(sentText(), "\r\nPRINT 1,1\r\n");
}

// 600 rows of 3 bytes split into bands of at most 280 rows: 280 + 280 + 40. Each header gives x 0,
// the band's first row as y, the row bytes, the row count and mode 1, and the raw rows follow
// unchanged.
TEST_F(TsplTest, BandsOf280Rows) {
    const auto page = randomPage(3, 600, 11);
    TsplWriter().writePageImage(job(), packed(page, 600));
    const auto bytes = sent();
    const std::string head1 = "\r\nBITMAP 0,0,3,280,1,";
    const std::string head2 = "\r\nBITMAP 0,280,3,280,1,";
    const std::string head3 = "\r\nBITMAP 0,560,3,40,1,";
    std::vector<uint8_t> expected;
    // The expected stream slices the page at rows 0, 280 and 560, where row r starts at byte r *
    // 3.
    for (const auto& [head, first, rows] :
         {std::tuple{head1, 0, 280}, std::tuple{head2, 280, 280}, std::tuple{head3, 560, 40}}) {
        expected.insert(expected.end(), head.begin(), head.end());
        expected.insert(expected.end(), page.begin() + first * 3,
                        page.begin() + (first + rows) * 3);
    }
    EXPECT_BYTES_EQ(expected, bytes);

    // A page with no rows sends nothing, not even a BITMAP header.
    TsplWriter().writePageImage(job(), packed(page, 0));
    EXPECT_TRUE(sent().empty());
}

// userCommands[1] goes before every copy, and each copy repeats the SIZE, CLS, BITMAP and PRINT
// lines in full.
TEST_F(TsplTest, UserCommandTextsPrecedeEveryCopy) {
    copyText(settings.priv.userCommands[1], u"SET COUNTER @1 1\r\n");  // 18 characters
    settings.dm.dmCopies = 2;
    // 80 and 10 tenths of a millimetre give SIZE 8.0 mm,1.0 mm. The page is 2 bytes wide and 5
    // rows tall, 10 bytes of 0xFF.
    settings.dm.dmPaperWidth = 80;
    settings.dm.dmPaperLength = 10;
    const std::vector<uint8_t> page(2 * 5, 0xFF);
    TsplWriter().writePage(job(), packed(page, 5));
    std::string copy = "SET COUNTER @1 1\r\nSIZE 8.0 mm,1.0 mm\r\nCLS\r\n\r\nBITMAP 0,0,2,5,1,";
    copy += std::string(10, '\xFF') + "\r\nPRINT 1,1\r\n";
    EXPECT_EQ(sentText(), copy + copy);

    // Zero copies send nothing, including the user's text.
    settings.dm.dmCopies = 0;
    TsplWriter().writePage(job(), packed(page, 5));
    EXPECT_TRUE(sent().empty());
}

// userCommands[3] is sent at the job end only when its text fits. 249 characters are sent, 250 are
// dropped whole rather than cut, and an empty text sends nothing.
TEST_F(TsplTest, UserCommandTextLimits) {
    const std::u16string accented = u"TEXT 10,10,\"3\",0,1,1,\"\u00e9t\u00e9\"\r\n";
    const std::u16string manyAccents(200, u'\u00e9');
    struct Case {
        std::u16string text;
        bool sent;
    };
    const Case cases[] = {
        {std::u16string(249, u'A'), true},
        {std::u16string(250, u'A'), false},
        {u"", false},
        // Sent whole when the converted bytes fit the buffer, whatever the code page.
        {accented, true},
        {manyAccents, platform::toAnsi(manyAccents).size() <= 249},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        copyText(settings.priv.userCommands[3], std::u16string_view(c.text));
        TsplWriter().writeCommandHook(job(), CommandPhase::JobEnd);
        // The expectation uses the same ANSI conversion as the writer, so the accented cases match
        // on any code page.
        EXPECT_EQ(sentText(), c.sent ? platform::toAnsi(c.text) : "");
    }
}

}  // namespace
}  // namespace vem::test
