// Previews: the same small page written in each language reads back to the same dots, drawn on
// the paper strip; streams that lie about their sizes are refused with a reason.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "decoders/hand_over_records.h"
#include "decoders/preview.h"
#include "decoders/stream_preview.h"
#include "tests/support/hex_compare.h"

namespace vem::test {
namespace {

namespace fs = std::filesystem;

// Copies the characters into a byte vector, the form the preview functions take.
std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// One page of 8 x 2 dots: the top-left and the bottom-right dot printed.
const std::vector<uint8_t> kDots = {0x80, 0x01};
// Built with an explicit length of 28 because it holds NUL bytes. That 28 is also the record size
// the VmlRecordSizeLies message quotes.
const std::string kVmlRecord = std::string(
    "SIZ\0\x08\0\x02\0\0\0\0\0\x02\0\x1D\x76\x30\0\x03\0\x02\0\x01\0\x80\x01\0\x01", 28);
// Eight bytes with NULs, hence the explicit length. printedPages resolves this reference against a
// list of page records rather than reading dots from it.
const std::string kVmlReference = std::string("\x1D\x1Dvv\x1C\0\0\0", 8);

struct LanguageCase {
    const char* name;
    PrinterLanguage language;
    std::string stream;
};

// Every stream describes the kDots page. The TSPL bitmap bytes are the complements of kDots (0x7F
// and 0xFE against 0x80 and 0x01). DIRECTION 0,0 turns the page half round, which swaps the two
// rows and mirrors each byte; kDots is unchanged by that turn, so it reads back as is.
const LanguageCase kLanguages[] = {
    {"EscPos", PrinterLanguage::EscPos,
     std::string("\x1B\x40\x1D\x55\x42\x01\x18\x1D\x76\x30\0\x01\0\x02\0\x80\x01\x1B\x69", 19)},
    {"Tspl", PrinterLanguage::Tspl,
     "DIRECTION 0,0\r\nREFERENCE 0,0\r\nSIZE 1.0 mm,0.2 mm\r\nCLS\r\n\r\nBITMAP 0,0,1,2,1,"
     "\x7F\xFE\r\nPRINT 1,1\r\n"},
    {"Zpl", PrinterLanguage::Zpl,
     "^XA\r\n^PW8\r\n^XZ\r\n\r\n^XA\r\n^FO0,0^GFA,2,2,1,:Z64:eJxrYAQAAQMAgg==:7FB7\r\n^XZ\r\n"},
    {"VmlCapture", PrinterLanguage::Vml, std::string("\x1Bs\x03\x9F\0\x02\x04", 7) + kVmlRecord},
};

// Each stream must be recognised by sniffing alone and must decode to one page of 1 byte per row
// and 2 rows holding kDots.
TEST(Preview, EveryLanguageReadsBackToTheSameDots) {
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(c.name);
        const auto stream = bytes(c.stream);
        EXPECT_EQ(sniffPrinterLanguage(stream), c.language);
        const PrintedPages printed = printedPages(stream, c.language);
        ASSERT_TRUE(printed.ok()) << printed.error;
        ASSERT_EQ(printed.pages.size(), 1u);
        EXPECT_EQ(printed.pages[0].bytesPerRow, 1u);
        EXPECT_EQ(printed.pages[0].rows, 2u);
        EXPECT_BYTES_EQ(kDots, printed.pages[0].bits);
    }
    // A VML spooler stream holds only references; the records come from the hand-over folder.
    const std::vector<std::vector<uint8_t>> records = {bytes(kVmlRecord)};
    // Given the record list, the bare reference stream reads back to the same page that the
    // capture stream carries inline.
    const PrintedPages vml = printedPages(bytes(kVmlReference), PrinterLanguage::Vml, records);
    ASSERT_TRUE(vml.ok()) << vml.error;
    ASSERT_EQ(vml.pages.size(), 1u);
    EXPECT_BYTES_EQ(kDots, vml.pages[0].bits);
}

// The driver turns TSPL pages for a printer that prints them upside down under DIRECTION 0; the
// preview turns them back.
TEST(Preview, TsplLabelsReadTheWayTheyComeOut) {
    // Traced through the cases: the data bytes 0x3F, 0xFF read as 0xC0, 0x00 when the page is not
    // turned, as with DIRECTION 1,0 or no DIRECTION at all. Under DIRECTION 0,0 the rows swap and
    // each byte mirrors, giving 0x00, 0x03.
    const std::string label = "CLS\r\n\r\nBITMAP 0,0,1,2,1,\x3F\xFF\r\nPRINT 1,1\r\n";
    const struct {
        std::string setup;
        std::vector<uint8_t> dots;
    } cases[] = {
        {"DIRECTION 0,0\r\n", {0x00, 0x03}},
        {"DIRECTION 1,0\r\n", {0xC0, 0x00}},
        {"", {0xC0, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        const PrintedPages printed = printedPages(bytes(c.setup + label), PrinterLanguage::Tspl);
        ASSERT_TRUE(printed.ok()) << printed.error;
        ASSERT_EQ(printed.pages.size(), 1u);
        EXPECT_BYTES_EQ(c.dots, printed.pages[0].bits);
    }
}

// Two pages of different widths: page is 8 dots wide with 2 rows, and wide is 16 dots with 1 row.
TEST(Preview, StripDrawsInkOnPaperWithTableBetweenPages) {
    const BitPlane page{1, 2, kDots};
    const BitPlane wide{2, 1, {0xFF, 0xFF}};
    const PreviewStrip strip({page, wide});
    using S = PreviewStrip;
    // Width is the widest page, 16 dots, plus margin and border on both sides. Height is a border
    // above and below, 2 + 1 rows of dots, a margin above and below each page, and one gap between
    // the two pages.
    EXPECT_EQ(strip.width(), 16 + 2 * (S::kMargin + S::kBorder));
    EXPECT_EQ(strip.height(), 2 * S::kBorder + 2 + 1 + 4 * S::kMargin + S::kGap);
    // The narrower page is centred on the widest paper.
    const std::size_t x = strip.dotsLeft(0), y = strip.dotsTop(0);
    // The 8-dot page sits on 16-dot paper, so beyond border and margin it is inset by (16 - 8) / 2
    // = 4 dots.
    EXPECT_EQ(x, S::kBorder + S::kMargin + 4);
    struct Pixel {
        std::size_t x, y;
        PreviewColour colour;
    };
    // The paper's edge lies kMargin dots out from the dots, and the table begins one dot further
    // out. The strip's first pixel is table. dotsLeft(1) + 15 is the last of the wide page's 16
    // inked dots.
    const Pixel pixels[] = {
        {x, y, PreviewColour::Ink},
        {x + 1, y, PreviewColour::Paper},
        {x + 7, y + 1, PreviewColour::Ink},
        {x + 6, y + 1, PreviewColour::Paper},
        {x - S::kMargin, y, PreviewColour::Edge},          // left edge of the paper
        {x + 8 + S::kMargin - 1, y, PreviewColour::Edge},  // right edge
        {x - S::kMargin - 1, y, PreviewColour::Table},
        {x, y - S::kMargin, PreviewColour::Edge},       // top edge
        {x, y + 2 + S::kMargin, PreviewColour::Table},  // the gap below the first page
        {x, strip.dotsTop(1) - S::kMargin - 1, PreviewColour::Table},
        {strip.dotsLeft(1) + 15, strip.dotsTop(1), PreviewColour::Ink},
        {0, 0, PreviewColour::Table},
    };
    for (const Pixel& p : pixels) {
        EXPECT_EQ(strip.at(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }
}

TEST(Preview, LyingAndTruncatedStreamsAreRefused) {
    struct Case {
        const char* name;
        PrinterLanguage language;
        std::string stream;
        const char* error;  // a part of the message
    };
    // A field without its ^FO origin, so a case can prepend a position of its own.
    const std::string field = "^GFA,2,2,1,:Z64:eJxrYAQAAQMAgg==:7FB7";
    // Each stream claims sizes or counts its bytes cannot back: an ESC/POS band far longer than
    // what follows, bitmaps placed where no page reaches, a number too long to parse, a ZPL field
    // declaring 4000000000 bytes, a CRC cut to two digits, and VML references naming 1000 bytes or
    // two records where only one 28-byte record exists.
    const Case cases[] = {
        {"EscPosBandLongerThanStream", PrinterLanguage::EscPos,
         std::string("\x1B\x40\x1D\x76\x30\0\xFF\xFF\xFF\xFF\x80", 11), "cut short"},
        {"EscPosCutInCommand", PrinterLanguage::EscPos, std::string("\x1B\x40\x1D\x55\x42", 5),
         "cut short"},
        {"TsplBitmapFarBelow", PrinterLanguage::Tspl,
         "CLS\r\n\r\nBITMAP 0,4000000000,1,1,1,\x7F\r\nPRINT 1,1\r\n", "beyond the rows"},
        {"TsplBitmapFarRight", PrinterLanguage::Tspl,
         "CLS\r\n\r\nBITMAP 800000,0,1,1,1,\x7F\r\nPRINT 1,1\r\n", "beyond 65536 dots"},
        {"TsplHugeNumber", PrinterLanguage::Tspl,
         "CLS\r\n\r\nBITMAP 0,0,1,99999999999999999999999,1,\x7F\r\nPRINT 1,1\r\n", "malformed"},
        {"ZplFieldSizeLies", PrinterLanguage::Zpl,
         "^XA^FO0,0^GFA,4000000000,4000000000,1,:Z64:eJxrYAQAAQMAgg==:7FB7^XZ", "larger than"},
        {"ZplFieldFarBelow", PrinterLanguage::Zpl, "^XA^FO0,999999999" + field + "^XZ", "beyond"},
        {"ZplCutInCrc", PrinterLanguage::Zpl, "^XA^FO0,0^GFA,2,2,1,:Z64:eJxrYAQAAQMAgg==:7F",
         "without CRC"},
        {"VmlReferenceCutShort", PrinterLanguage::Vml, kVmlReference.substr(0, 6),
         "not a VML reference"},
        {"VmlRecordSizeLies", PrinterLanguage::Vml, std::string("\x1D\x1Dvv\xE8\x03\0\0", 8),
         "holds 28 bytes, the stream names 1000"},
        {"VmlMoreReferencesThanRecords", PrinterLanguage::Vml, kVmlReference + kVmlReference,
         "refers to 2 page records"},
    };
    // The one record is passed to every case; the VML cases are measured against it.
    const std::vector<std::vector<uint8_t>> records = {bytes(kVmlRecord)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintedPages printed = printedPages(bytes(c.stream), c.language, records);
        EXPECT_FALSE(printed.ok());
        EXPECT_NE(printed.error.find(c.error), std::string::npos) << printed.error;
    }
}

// A few bytes a label may ask for a large plane; together the labels of one stream stay within
// the decoder's budget instead of exhausting memory.
TEST(Preview, ManyLargeLabelsStopAtTheBudget) {
    // The third and fourth BITMAP parameters are bytes per row and rows, as kLanguages shows. With
    // y at 140000 and 1000 bytes per row, one label asks for 140001 × 1000 bytes, about 140 MB of
    // plane, from roughly 1 kB of stream.
    const std::string label = "CLS\r\n\r\nBITMAP 0,140000,1000," + std::string("1,1,") +
                              std::string(1000, '\xFF') + "\r\nPRINT 1,1\r\n";
    std::string stream;
    for (int i = 0; i < 2; ++i) stream += label;  // 140 MB a label
    const PrintedPages printed = printedPages(bytes(stream), PrinterLanguage::Tspl);
    // Only the budget message is checked, through its MiB unit. Together the two labels ask for
    // about 280 MB.
    EXPECT_NE(printed.error.find("MiB"), std::string::npos) << printed.error;
}

class PreviewFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random seed and the test name keep the folders of separate runs and tests apart.
        // Removing the folder first clears whatever a crashed run left behind.
        folder_ = fs::temp_directory_path() /
                  ("vem-preview-test-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }

    fs::path folder_;
};

TEST_F(PreviewFiles, HandOverRecordsOfOneJobInPageOrder) {
    // Job 7's records are written out of page order. The folder also holds a page_0000 file
    // containing the 7 bytes that precede the record in the VmlCapture stream, a record of job 8,
    // and a file with another name. Only job 7's two page records come back, with page 2 first.
    std::string second = kVmlRecord;
    second[12] = 3;  // its page number
    write("page_0010_jobid_007_0.dat", second);
    write("page_0002_jobid_007_0.dat", kVmlRecord);
    write("page_0000_jobid_007_0.dat", std::string("\x1Bs\x03\x9F\0\x02\x04", 7));
    write("page_0002_jobid_008_0.dat", kVmlRecord + "x");
    write("notes.txt", "not a record");
    // Job 8 was stored last.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"page_0010_jobid_007_0.dat", "page_0002_jobid_007_0.dat"}) {
        fs::last_write_time(folder_ / name, past);
    }
    const HandOverRecords job7 = readHandOverRecords(folder_, 7);
    ASSERT_TRUE(job7.ok()) << job7.error;
    ASSERT_EQ(job7.records.size(), 2u);
    EXPECT_EQ(job7.records[0], bytes(kVmlRecord));
    EXPECT_EQ(job7.records[1], bytes(second));
    const HandOverRecords last = readHandOverRecords(folder_, std::nullopt);
    EXPECT_EQ(last.jobId, 8);
    EXPECT_EQ(last.records.size(), 1u);
    // Job ids above 16 bits name their files with the low 16 bits, as the driver does.
    EXPECT_EQ(readHandOverRecords(folder_, 65536 + 7).records.size(), 2u);
}

TEST_F(PreviewFiles, PngIsWrittenOrTheReasonGiven) {
    const auto stream = bytes(kLanguages[0].stream);
    const std::string out = (folder_ / "out.png").string();
    // Writes the PNG for the ESC/POS stream of kLanguages, which is one page of 8 × 2 dots.
    PreviewOutcome outcome = writeStreamPreview({stream, std::nullopt, folder_, std::nullopt, out});
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.pages, 1u);
    std::string error;
    const auto png = readStreamFile(out, error);
    // The header gives width 0x40 = 64 and height 0x3A = 58 for one 8 × 2 page. By the strip
    // formulas above these are 8 + 2 × (kMargin + kBorder) and 2 + 2 × (kMargin + kBorder), and
    // both put kMargin + kBorder at 28.
    ASSERT_TRUE(png) << error;
    // The signature, then the header chunk with the strip's width and height.
    ASSERT_GT(png->size(), 24u);
    EXPECT_BYTES_EQ(
        fromHex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 00 00 00 40 00 00 00 3A"),
        std::span(*png).first(24));

    struct Case {
        const char* name;
        std::string stream;
        std::string out;
        const char* error;
    };
    // Each failure gives its reason in the outcome's error text. The cases are a folder that does
    // not exist (reported with the system's message), a stream with no page, one in no recognised
    // language, and one holding a command the ESC/POS decoder refuses.
    const Case failures[] = {
        {"MissingFolder", kLanguages[0].stream, (folder_ / "no" / "out.png").string(),
         "No such file or directory"},
        {"NoPage", "\x1B\x40", out, "no printed page"},
        {"NoLanguage", "hello", out, "no printer language"},
        {"Malformed", std::string("\x1B\x40\x07", 3), out, "cannot be read back"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        const auto b = bytes(c.stream);
        outcome = writeStreamPreview({b, std::nullopt, folder_, std::nullopt, c.out});
        EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    }
    // readStreamFile reports a missing file through a falsy result and fills in the error text.
    EXPECT_FALSE(readStreamFile(folder_ / "missing.prn", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace vem::test
