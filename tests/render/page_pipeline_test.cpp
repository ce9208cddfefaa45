#include "render/page_pipeline.h"
#include "settings/text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "decoders/escpos_decoder.h"
#include "decoders/tspl_decoder.h"
#include "decoders/vml_decoder.h"
#include "decoders/zpl_decoder.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "render/ddi_entry.h"
#include "render/document_flow.h"
#include "render/imaging/page_raster.h"
#include "tests/render/render_fixture.h"

namespace vem::test {
namespace {

bool containsText(const std::vector<uint8_t>& bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

std::size_t countText(const std::vector<uint8_t>& bytes, std::string_view text) {
    std::size_t n = 0;
    for (auto it = bytes.begin();
         (it = std::search(it, bytes.end(), text.begin(), text.end())) != bytes.end(); ++it) {
        ++n;
    }
    return n;
}

// Every byte of a plane says "no dot printed" (0 for ESC/POS, ZPL, VML; 0xFF for TSPL), except
// for filler bits past the page width, which no language prints.
bool allUnprinted(const BitPlane& plane, uint8_t unprinted) {
    return std::all_of(plane.bits.begin(), plane.bits.end(),
                       [&](uint8_t b) { return b == unprinted; });
}

void noPaperSaving(Devmode& r) {
    r.priv.paperSaving = 0;
}

// The top left of a page with blackBox(16, 3, 8, 2) drawn: that byte of rows 3 and 4 printed,
// nothing else.
void expectOnlyTheSmallBox(const BitPlane& page) {
    for (std::size_t row = 0; row < 8; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            const bool inBox = (row == 3 || row == 4) && col == 2;
            EXPECT_EQ(page.row(row)[col], inBox ? 0xFF : 0x00) << row << "," << col;
        }
    }
}

TEST(PagePipeline, BlankPageWithoutPaperSavingIsAFullPageOfUnprintedDots) {
    struct Case {
        uint32_t language;
        std::size_t rowBytes;
        std::size_t rows;
    };
    // 72 mm by 210 mm at 203 dpi: 575 dots (72 bytes) by 1678 rows; ZPL fills its last graphic
    // field of 300 rows up with unprinted rows.
    for (const Case c : {Case{kLanguageEscPos, 72, 1678}, Case{kLanguageTspl, 72, 1678},
                         Case{kLanguageZpl, 72, 1800}}) {
        SCOPED_TRACE(c.language);
        RenderFixture fixture;
        auto dc = fixture.enable([&](Devmode& r) {
            noPaperSaving(r);
            r.priv.languageIndex = c.language;
        });
        ASSERT_TRUE(dc);
        const auto doc = fixture.printDocument(*dc, 1000 + c.language, {blankPage()});
        const DecodedStream decoded = c.language == kLanguageEscPos ? decodeEscPos(doc.bytes)
                                      : c.language == kLanguageTspl ? decodeTspl(doc.bytes)
                                                                    : decodeZpl(doc.bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error;
        ASSERT_EQ(decoded.pages.size(), 1u);
        EXPECT_EQ(decoded.pages[0].bytesPerRow, c.rowBytes);
        EXPECT_EQ(decoded.pages[0].rows, c.rows);
        EXPECT_TRUE(allUnprinted(decoded.pages[0], c.language == kLanguageTspl ? 0xFF : 0x00));
    }
}

TEST(PagePipeline, VmlPlacesThePageOnTheDevicePage) {
    RenderFixture fixture;
    auto dc = fixture.enable([](Devmode& r) {
        noPaperSaving(r);
        r.priv.languageIndex = kLanguageVml;
    });
    ASSERT_TRUE(dc);
    const auto doc = fixture.printDocument(*dc, 1100, {blackBox(0, 0, 8, 8)});
    const VmlReferences refs = decodeVmlReferences(doc.bytes);
    ASSERT_TRUE(refs.ok()) << refs.error;
    ASSERT_EQ(refs.recordSizes.size(), 1u);
    // 80 mm wide: 639 dots, 80 bytes per row, 2 bytes of dot count per encoded row.
    EXPECT_EQ((refs.recordSizes[0] - 22) % 82, 0u);
}

TEST(PagePipeline, CopiesRepeatThePageAndItsHooks) {
    RenderFixture fixture;
    auto escpos = fixture.enable([](Devmode& r) { r.dm.dmCopies = 3; });
    ASSERT_TRUE(escpos);
    const auto receipt = fixture.printDocument(*escpos, 1200, {blackBox(0, 0, 100, 50)});
    // Each copy ends with its cut, which separates the images.
    const DecodedStream decoded = decodeEscPos(receipt.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.pages.size(), 3u);

    auto tspl = fixture.enable([](Devmode& r) {
        r.priv.languageIndex = kLanguageTspl;
        r.dm.dmCopies = 0;
    });
    ASSERT_TRUE(tspl);
    tspl->settings.dm.dmCopies = 0;  // a count the merge refuses, as SETCOPYCOUNT could never set
    const auto label = fixture.printDocument(*tspl, 1201, {blackBox(0, 0, 100, 50)});
    EXPECT_FALSE(containsText(label.bytes, "SIZE"));
    EXPECT_FALSE(containsText(label.bytes, "PRINT"));
}

TEST(PagePipeline, PageStartTextPrecedesEveryTsplCopyButNeverEscPos) {
    const std::u16string text = u"SET TEAR ON\r\nCLS\r\n";  // 18 characters
    ASSERT_EQ(text.size(), 18u);
    RenderFixture fixture;
    auto tspl = fixture.enable([&](Devmode& r) {
        r.priv.languageIndex = kLanguageTspl;
        r.dm.dmCopies = 2;
        copyText(r.priv.userCommands[1], std::u16string_view(text));
    });
    ASSERT_TRUE(tspl);
    const auto label = fixture.printDocument(*tspl, 1300, {blackBox(0, 0, 100, 50)});
    EXPECT_EQ(countText(label.bytes, "SET TEAR ON\r\nCLS\r\nSIZE"), 2u);

    auto escpos = fixture.enable(
        [&](Devmode& r) { copyText(r.priv.userCommands[1], std::u16string_view(text)); });
    const auto receipt = fixture.printDocument(*escpos, 1301, {blackBox(0, 0, 100, 50)});
    EXPECT_FALSE(containsText(receipt.bytes, "SET TEAR ON"));
}

TEST(PagePipeline, UnsupportedLanguageSendsNoPageBytes) {
    RenderFixture fixture;
    auto dc = fixture.enable([](Devmode& r) { r.priv.languageIndex = 4; });
    ASSERT_TRUE(dc);
    const auto doc = fixture.printDocument(*dc, 1400, {blackBox(0, 0, 100, 100)});
    EXPECT_TRUE(doc.bytes.empty());
    EXPECT_TRUE(doc.ended);
}

TEST(PagePipeline, DrawnPixelsComeOutWhereTheyWereDrawn) {
    RenderFixture fixture;
    auto dc = fixture.enable([](Devmode& r) {
        noPaperSaving(r);
        r.priv.ditherMethod = 8;  // fixed threshold: black stays black, white stays white
    });
    ASSERT_TRUE(dc);
    const auto doc = fixture.printDocument(*dc, 1500, {blackBox(16, 3, 8, 2)});
    const DecodedStream decoded = decodeEscPos(doc.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.pages.size(), 1u);
    expectOnlyTheSmallBox(decoded.pages[0]);
}

TEST(PagePipeline, SurfaceSmallerThanItsSizeIsRefused) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    uint8_t bits[30] = {};
    const PageSurface surface{bits, sizeof bits, 10, 2};  // needs 60 bytes
    EXPECT_EQ(processPage(*dc, surface).status.code(), platform::kErrorInvalidParameter);
}

TEST(PagePipeline, ARefusedSurfaceFailsThePageAndTheDocument) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    SURFOBJ& so = fixture.startFirstPage(*dc, 1550, u"short");
    const ULONG full = so.cjBits;
    so.cjBits = full - 1;  // a byte short of width x height x 3
    platform::setLastError(0);
    EXPECT_FALSE(DrvSendPage(&so));
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidParameter);
    so.cjBits = full;
    EXPECT_FALSE(endDocument(*dc));
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidParameter);
    fixture.printer.endDoc();
    const DecodedStream decoded = decodeEscPos(fixture.printer.documents.back());
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_TRUE(decoded.pages.empty());
}

// A black 1 x 1 picture as a 24-bit BMP.
std::vector<uint8_t> blackDotBmp() {
    return {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
            40,  0,   0,  0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0,  // size, width, height, planes
            24,  0,   0,  0, 0, 0, 4, 0, 0, 0, 0,  0, 0, 0,  // bits, compression, image size
            0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,  // resolution, colours
            0,   0,   0,  0};                                // one pixel and its row filler
}

TEST(PagePipeline, AWatermarkThatCannotBeMadePrintsThePageWithoutIt) {
    RenderFixture fixture;
    const std::u16string mark = u"c:\\marks\\dot.bmp";
    const std::filesystem::path file = platform::nativePath(mark);
    std::filesystem::create_directories(file.parent_path());
    const std::vector<uint8_t> bmp = blackDotBmp();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    auto dc = fixture.enable([&](Devmode& r) {
        noPaperSaving(r);
        r.priv.ditherMethod = 8;
        r.priv.optionFlags |= kOptionWatermark;
        copyText(r.priv.watermarkPath, std::u16string_view(mark));
        r.priv.watermarkX = 0;
        r.priv.watermarkY = 0;
        r.priv.watermarkScale = 100;
        r.priv.watermarkBrightness = 150;  // the picture as it is: black
    });
    ASSERT_TRUE(dc);
    // With memory the black dot, scaled to the page width, covers the top of the page.
    const auto marked = fixture.printDocument(*dc, 1600, {blackBox(16, 3, 8, 2)});
    const DecodedStream withMark = decodeEscPos(marked.bytes);
    ASSERT_TRUE(withMark.ok()) << withMark.error;
    ASSERT_EQ(withMark.pages.size(), 1u);
    EXPECT_EQ(withMark.pages[0].row(0)[0], 0xFF);

    // A picture that is not there: dark grey text still prints as the dither method says.
    auto missing = fixture.enable([&](Devmode& r) {
        noPaperSaving(r);
        r.priv.ditherMethod = 8;
        r.priv.optionFlags |= kOptionWatermark;
        copyText(r.priv.watermarkPath, std::u16string_view(u"c:\\marks\\absent.bmp"));
    });
    ASSERT_TRUE(missing);
    const auto unmarked = fixture.printDocument(*missing, 1602, {blackBox(16, 3, 8, 2, 96)});
    const DecodedStream grey96 = decodeEscPos(unmarked.bytes);
    ASSERT_TRUE(grey96.ok()) << grey96.error;
    ASSERT_EQ(grey96.pages.size(), 1u);
    expectOnlyTheSmallBox(grey96.pages[0]);

    // The grey page is made over the surface, the watermark's canvas gets no memory: the page
    // prints unmarked.
    ScopedRasterLimit limit(16);
    const auto grey = fixture.printDocument(*dc, 1601, {blackBox(16, 3, 8, 2)});
    ASSERT_EQ(grey.pagesSent, std::vector<bool>{true});
    EXPECT_TRUE(grey.ended);
    const DecodedStream decoded = decodeEscPos(grey.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.pages.size(), 1u);
    expectOnlyTheSmallBox(decoded.pages[0]);
}

}  // namespace
}  // namespace vem::test
