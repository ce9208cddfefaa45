// ZPL: the setup format, the page format and the compressed graphic fields.
#include "render/writers/zpl_writer.h"

#include <functional>
#include <string>

#include "decoders/zpl_decoder.h"
#include "render/writers/base64.h"
#include "render/writers/crc16_xmodem.h"
#include "tests/render/writers/writer_fixture.h"

namespace vem::test {
namespace {

// These defaults give the ^PR6 and ~SD6 lines that every setup case starts from.
class ZplTest : public WriterTest {
  protected:
    ZplTest() : WriterTest(kLanguageZpl) {
        device.speedDefault = 600;
        device.densityDefault = 4;
    }
};

// The setup format line by line; each case changes the lines its settings touch.
struct SetupLines {
    // Empty members are not sent. A case replaces only the lines its settings change, using
    // designated initialisers.
    std::string mediaType = "";
    std::string rate = "^PR6\r\n";
    std::string darkness = "~SD6\r\n";
    std::string tracking = "";
    std::string quantity = "^PQ1,0,1,Y\r\n";
    std::string postPrint = "";
    std::string top = "^LT0\r\n";

    // The configuration is one complete format from ^XA to ^XZ, followed by an empty line.
    std::string text() const {
        return "^XA\r\n" + mediaType + rate + darkness + tracking + quantity + postPrint + top +
               "^PMN\r\n^XZ\r\n\r\n";
    }
};

struct SetupCase {
    const char* name;
    std::function<void(PrivateDevmode&, InstalledPaper&)> set;
    SetupLines expected;
};

class ZplSetup : public ZplTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(ZplSetup, SendsOneConfigurationFormat) {
    GetParam().set(settings.priv, paper);
    ZplWriter().writeJobSetup(job());
    EXPECT_EQ(sentText(), GetParam().expected.text());
}

using P = PrivateDevmode;
using Paper = InstalledPaper;

// Rates are printSpeed / 100, truncated, so 399 gives 3. Below 100, 99 gives X, 60 gives Y and 25
// gives Z, while 10 sends no rate. Darkness is twice the density minus 2: 4 gives 6, 5 gives 8 and
// 10 gives 18. A feedOffset of 20000 is 159.8 dots at 203 dpi, and ^LT takes 159; -20000 likewise
// truncates toward zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZplSetup,
    ::testing::Values(
        SetupCase{"DeviceDefaults", [](P&, Paper&) {}, {}},
        SetupCase{
            "RateInWholeInches", [](P& p, Paper&) { p.printSpeed = 399; }, {.rate = "^PR3\r\n"}},
        SetupCase{"RateLetterX", [](P& p, Paper&) { p.printSpeed = 99; }, {.rate = "^PRX\r\n"}},
        SetupCase{"RateLetterY", [](P& p, Paper&) { p.printSpeed = 60; }, {.rate = "^PRY\r\n"}},
        SetupCase{"RateLetterZ", [](P& p, Paper&) { p.printSpeed = 25; }, {.rate = "^PRZ\r\n"}},
        SetupCase{"RateTooSlowIsNotSent", [](P& p, Paper&) { p.printSpeed = 10; }, {.rate = ""}},
        SetupCase{
            "DocumentDarkness", [](P& p, Paper&) { p.printDensity = 5; }, {.darkness = "~SD8\r\n"}},
        SetupCase{"PaperOverridesDocument",
                  [](P& p, Paper& paper) {
                      // The paper's density 10 and speed 300 replace the document's. Thermal
                      // transfer paper sends ^MTT and a gap label sends ^MNY, while black marks
                      // give ^MNM, continuous stock gives ^MNN and continuous stock without length
                      // gives no tracking line.
                      p.printDensity = 5;
                      p.printSpeed = 200;
                      paper.stockDensity = 10;
                      paper.stockSpeed = 300;
                      paper.stockFlags = kStockThermalTransfer | kStockGapLabel;
                  },
                  {.mediaType = "^MTT\r\n",
                   .rate = "^PR3\r\n",
                   .darkness = "~SD18\r\n",
                   .tracking = "^MNY\r\n"}},
        SetupCase{
            "DirectThermal", [](P& p, Paper&) { p.printMode = 1; }, {.mediaType = "^MTD\r\n"}},
        SetupCase{"BlackMarks",
                  [](P&, Paper& paper) { paper.stockFlags = kStockBlackMarkLabel; },
                  {.tracking = "^MNM\r\n"}},
        SetupCase{"Continuous",
                  [](P&, Paper& paper) { paper.stockFlags = kStockContinuous; },
                  {.tracking = "^MNN\r\n"}},
        SetupCase{"ContinuousWithoutLength",
                  [](P&, Paper& paper) { paper.stockFlags = kStockUnfixedContinuous; },
                  {}},
        SetupCase{"TearOff",
                  [](P& p, Paper&) { p.postAction = 1; },
                  {.quantity = "^PQ1,1,1,Y\r\n", .postPrint = "^MMT,N\r\n"}},
        SetupCase{"PeelOff",
                  [](P& p, Paper&) { p.postAction = 2; },
                  {.quantity = "^PQ1,1,1,Y\r\n", .postPrint = "^MMP,N\r\n"}},
        SetupCase{"CutAtInterval",
                  [](P& p, Paper&) {
                      // Cut at interval puts the interval 10 in the second ^PQ field and sends
                      // ^MMC. Tear and peel put 1 there.
                      p.postAction = 4;
                      p.postActionInterval = 10;
                  },
                  {.quantity = "^PQ1,10,1,Y\r\n", .postPrint = "^MMC,N\r\n"}},
        SetupCase{"LabelTop", [](P& p, Paper&) { p.feedOffset = 20000; }, {.top = "^LT159\r\n"}},
        SetupCase{"NegativeLabelTopTruncatesTowardZero",
                  [](P& p, Paper&) { p.feedOffset = -20000; },
                  {.top = "^LT-159\r\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZplTest, PageFormatUsesTheRenderResolution) {
    settings.dm.dmPaperWidth = 719;
    settings.dm.dmPaperLength = 1000;
    ZplWriter().writePageHeader(job());
    EXPECT_EQ(sentText(), "^XA\r\n^PW575\r\n^LL799\r\n^PON\r\n^XZ\r\n\r\n^XA\r\n");
    // At 406 dpi the same page gives 1149.3, so 1149, and 1598.4, so 1598.
    renderDpi = 406;  // lowResEnhance 1: twice the printed dots
    ZplWriter().writePageHeader(job());
    EXPECT_EQ(sentText(), "^XA\r\n^PW1149\r\n^LL1598\r\n^PON\r\n^XZ\r\n\r\n^XA\r\n");
    // The trailer closes the format the header opened.
    ZplWriter().writePageTrailer(job());
    EXPECT_EQ(sentText(), "^XZ\r\n\r\n");
}

// 301 rows of 4 bytes make two fields of 300 rows and 1200 bytes each, at y 0 and y 300. The
// second holds row 300 followed by 299 zero rows.
TEST_F(ZplTest, LastFieldIsFilledUpWithUnprintedRows) {
    const auto page = randomPage(4, 301, 3);
    ZplWriter().writePageImage(job(), packed(page, 301));
    const std::string text = sentText();
    EXPECT_EQ(text.rfind("^FO0,0^GFA,1200,1200,4,:Z64:", 0), 0u);
    EXPECT_NE(text.find("^FO0,300^GFA,1200,1200,4,:Z64:"), std::string::npos);
    // writePageImage sends only the fields, so the test wraps them in a format for the decoder.
    const std::string wrapped = "^XA\r\n" + text + "^XZ\r\n";
    const auto decoded =
        decodeZpl(std::span(reinterpret_cast<const uint8_t*>(wrapped.data()), wrapped.size()));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.pages.size(), 1u);
    const BitPlane& plane = decoded.pages[0];
    ASSERT_EQ(plane.rows, 600u);
    ASSERT_EQ(plane.bytesPerRow, 4u);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), plane.bits.begin()));
    EXPECT_TRUE(std::all_of(plane.bits.begin() + page.size(), plane.bits.end(),
                            [](uint8_t b) { return b == 0; }));
}

// 72 * 300 zero bytes are announced as 21600 and compress to a field of under 200 characters that
// ends in CRLF.
TEST_F(ZplTest, WhiteFieldIsAShortZlibStream) {
    const std::vector<uint8_t> white(72 * 300, 0);
    ZplWriter().writePageImage(job(), packed(white, 300));
    const std::string text = sentText();
    const std::string head = "^FO0,0^GFA,21600,21600,72,:Z64:eJ";
    EXPECT_EQ(text.rfind(head, 0), 0u);
    EXPECT_LT(text.size(), 200u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// A single 65536-byte row and a page of zero rows both produce no field and send nothing.
TEST_F(ZplTest, PagesWithoutFieldsSendNothing) {
    const std::vector<uint8_t> wide(0x10000, 0);
    ZplWriter().writePageImage(job(), packed(wide, 1));
    ZplWriter().writePageImage(job(), packed(wide, 0));
    EXPECT_TRUE(sent().empty());
}

// base64Length gives the padded output length, so every encoding fills its buffer exactly. The
// 0xFF and 0xFB inputs exercise the '/' and '+' characters.
TEST(ZplEncoding, Base64AndCrcKnownValues) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"foobar", "Zm9vYmFy"},
                          {"\xFF\xFE\xFD", "//79"},
                          {"\xFB\xEF", "++8="}};
    for (const Case& c : cases) {
        std::string out(base64Length(c.in.size()), '?');
        const auto n =
            encodeBase64(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size(), out.data());
        EXPECT_EQ(out.substr(0, n), c.out);
        EXPECT_EQ(n, out.size());
    }
    EXPECT_EQ(crc16Xmodem("123456789", 9), 0x31C3);
    EXPECT_EQ(crc16Xmodem("", 0), 0);
    EXPECT_EQ(crc16Xmodem("A", 1), 0x58E5);
}

}  // namespace
}  // namespace vem::test
