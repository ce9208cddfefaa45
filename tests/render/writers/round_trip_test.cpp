// Every writer's stream read back by its decoder gives the page that was written, for page
// widths and heights around the band and field sizes.
#include <algorithm>
#include <string>
#include <tuple>

#include "decoders/escpos_decoder.h"
#include "decoders/tspl_decoder.h"
#include "decoders/vml_decoder.h"
#include "decoders/zpl_decoder.h"
#include "render/writers/language_writer.h"
#include "tests/render/writers/writer_fixture.h"

namespace vem::test {
namespace {

// Bytes per row of a packed page `pixels` wide: the raster stride (a multiple of 4) over 8.
std::size_t packedRowBytes(int pixels) {
    // E.g. 570 pixels: stride 572, and 572 / 8 truncates to 71 bytes. 575 gives 576 / 8 = 72, and
    // 1151 gives 144.
    return static_cast<std::size_t>((pixels + 3) / 4 * 4 / 8);
}

using RoundTripParam = std::tuple<uint32_t, int, int>;  // language, width in pixels, rows

class RoundTrip : public WriterTest, public ::testing::WithParamInterface<RoundTripParam> {
  protected:
    // The one page the stream (or, for VML, the hand-over folder) holds.
    BitPlane decodeOnePage(uint32_t language) {
        const auto stream = sent();
        // The VML stream carries only references, which are checked here. The page image is read
        // from the single hand-over file.
        if (language == kLanguageVml) {
            const auto refs = decodeVmlReferences(stream);
            // EXPECT is used rather than ASSERT, because gtest's ASSERT macros only work in
            // functions returning void.
            EXPECT_TRUE(refs.ok()) << refs.error;
            const auto files = handOverFiles();
            EXPECT_EQ(files.size(), 1u);
            // An empty BitPlane makes the caller's bytesPerRow check fail instead of reading a
            // file that is not there.
            if (files.empty()) return {};
            const auto record = decodeVmlPageRecord(handOverFile(files[0]));
            EXPECT_TRUE(record.ok()) << record.error;
            return record.image;
        }
        const DecodedStream decoded = language == kLanguageEscPos ? decodeEscPos(stream)
                                      : language == kLanguageTspl ? decodeTspl(stream)
                                                                  : decodeZpl(stream);
        EXPECT_TRUE(decoded.ok()) << decoded.error;
        EXPECT_EQ(decoded.pages.size(), 1u);
        return decoded.pages.empty() ? BitPlane{} : decoded.pages[0];
    }
};

std::string roundTripName(const ::testing::TestParamInfo<RoundTripParam>& info) {
    // The array is indexed by the language value, so its order must follow the numbering of the
    // language constants. A case name reads e.g. EscPos_w575_r25.
    static const char* const kNames[] = {"Vml", "EscPos", "Tspl", "Zpl"};
    return std::string(kNames[std::get<0>(info.param)]) + "_w" +
           std::to_string(std::get<1>(info.param)) + "_r" + std::to_string(std::get<2>(info.param));
}

TEST_P(RoundTrip, DecodedPageEqualsWrittenPage) {
    const auto [language, pixels, rows] = GetParam();
    settings.priv.languageIndex = language;
    // Odd row counts run printer type 1 and even ones type 0.
    settings.priv.printerType = static_cast<int16_t>(rows % 2);  // both ESC/POS image modes
    settings.dm.dmPaperWidth = 719;
    settings.dm.dmPaperLength = 500;
    const std::size_t rowBytes = packedRowBytes(pixels);
    const auto page = randomPage(rowBytes, static_cast<std::size_t>(rows),
                                 static_cast<uint32_t>(language * 100000 + pixels * 100 + rows));
    const LanguageWriter* writer = writerFor(language);
    ASSERT_NE(writer, nullptr);
    writer->writePage(job(), packed(page, rows));

    const BitPlane plane = decodeOnePage(language);
    ASSERT_EQ(plane.bytesPerRow, rowBytes);
    // ZPL fills its last field up to 300 rows with unprinted (0) rows.
    const std::size_t expectedRows = language == kLanguageZpl ? (rows + 299) / 300 * 300 : rows;
    ASSERT_EQ(plane.rows, expectedRows);
    // The written bytes must come first, and every padding byte after them must be zero.
    EXPECT_TRUE(std::equal(page.begin(), page.end(), plane.bits.begin()));
    EXPECT_TRUE(std::all_of(plane.bits.begin() + page.size(), plane.bits.end(),
                            [](uint8_t b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, RoundTrip,
                         ::testing::Combine(::testing::Values(kLanguageVml, kLanguageEscPos,
                                                              kLanguageTspl, kLanguageZpl),
                                            ::testing::Values(8, 570, 575, 1151),
                                            ::testing::Values(1, 24, 25, 280, 281, 300, 301)),
                         roundTripName);

TEST(WriterTable, OneWriterPerLanguage) {
    for (uint32_t language = 0; language < 4; ++language) EXPECT_NE(writerFor(language), nullptr);
    EXPECT_EQ(writerFor(4), nullptr);
    // TSPL and ZPL differ in which bit value marks a printed dot.
    EXPECT_FALSE(writerFor(kLanguageTspl)->printedDotIsOne());
    EXPECT_TRUE(writerFor(kLanguageZpl)->printedDotIsOne());
    EXPECT_TRUE(writerFor(kLanguageVml)->repeatsCopies());
}

class Copies : public WriterTest {};

TEST_F(Copies, EveryCopyIsFramedByThePageHooks) {
    settings.dm.dmCopies = 3;
    // With cutter 1 each copy ends with its own feed and cut. The decoder must find three pages,
    // each equal to the one page written.
    settings.priv.cutter = 1;
    const auto page = randomPage(4, 30, 9);
    writerFor(kLanguageEscPos)->writePage(job(), packed(page, 30));
    const auto decoded = decodeEscPos(sent());
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.pages.size(), 3u);
    for (const BitPlane& copy : decoded.pages) EXPECT_EQ(copy.bits, page);
}

class Limits : public WriterTest {};

TEST_F(Limits, PagesTallerThanSixteenBitsOfRows) {
    // 70000 is above 65535, the largest 16-bit row count.
    const int rows = 70000;
    const auto page = randomPage(1, rows, 21);
    for (const uint32_t language : {kLanguageEscPos, kLanguageTspl, kLanguageZpl}) {
        SCOPED_TRACE(language);
        writerFor(language)->writePageImage(job(), packed(page, rows));
        const auto stream = sent();
        // writePageImage sends only the image. ZPL is therefore wrapped in ^XA and ^XZ, and TSPL
        // is followed by PRINT 1,1, so that each decoder sees a whole label. ESC/POS decodes the
        // bare stream.
        std::string framed = language == kLanguageTspl ? "" : "^XA";
        framed.append(stream.begin(), stream.end());
        framed += language == kLanguageTspl ? "\r\nPRINT 1,1\r\n" : "^XZ";
        const auto bytes =
            std::span(reinterpret_cast<const uint8_t*>(framed.data()), framed.size());
        const DecodedStream decoded = language == kLanguageEscPos ? decodeEscPos(stream)
                                      : language == kLanguageTspl ? decodeTspl(bytes)
                                                                  : decodeZpl(bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error;
        ASSERT_EQ(decoded.pages.size(), 1u);
        EXPECT_TRUE(std::equal(page.begin(), page.end(), decoded.pages[0].bits.begin()));
    }
    // The VML record holds the height in 16 bits: such a page is refused whole.
    writerFor(kLanguageVml)->writePageImage(job(), packed(page, rows));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(handOverFiles().empty());
}

TEST_F(Limits, NothingReachesTheSpoolerAfterAFailedWrite) {
    const auto page = randomPage(72, 2000, 4);
    for (const uint32_t language : {kLanguageVml, kLanguageEscPos, kLanguageTspl, kLanguageZpl}) {
        SCOPED_TRACE(language);
        MemoryPrinter failing;
        failing.startDoc(u"failing", u"RAW");
        const uint64_t budget = language == kLanguageVml ? 8 : 1000;  // VML sends 8-byte references
        failing.writeBudget = budget;
        OutputBuffer out(failing, language);
        JobContext context = job();
        // A copy of the job whose output goes to the failing buffer; every other field is the
        // fixture's.
        JobContext failingJob{context.settings,  context.paper,         context.device,
                              context.renderDpi, context.jobId,         out,
                              context.process,   context.handOverFolder};
        settings.dm.dmCopies = 2;
        writerFor(language)->writeCommandHook(failingJob, CommandPhase::JobStart);
        writerFor(language)->writePage(failingJob, packed(page, 2000));
        // The first flush may already fail, so its result is not checked; only the later loss of
        // output is.
        out.flushOutput();
        writerFor(language)->writeCommandHook(failingJob, CommandPhase::JobEnd);
        EXPECT_FALSE(out.flushOutput());
        // Exactly the budget arrives: nothing written after it, the job-end hook included, reaches
        // the document.
        EXPECT_EQ(failing.documents.back().size(), budget);
    }
}

}  // namespace
}  // namespace vem::test
