// Previews end to end: vemprint --preview and vemspool preview draw the pages the printer's
// bytes hold, the same pages this test reads back from the port file and the hand-over folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "decoders/preview.h"
#include "pictures/picture.h"
#include "settings/devmode.h"
#include "tests/e2e/print_system.h"

namespace vem::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

pictures::DecodedPicture readPng(const fs::path& path) {
    const std::string png = readFile(path);
    const pictures::PictureLimits limits{1 << 16, 1 << 20, uint64_t{1} << 28, uint64_t{1} << 28};
    pictures::DecodedPicture picture;
    const Status status =
        pictures::decodePicture(bytesOf(png), limits, pictures::PixelLayout::Rgb, picture);
    EXPECT_TRUE(status.ok()) << path << ": " << status.message();
    return picture;
}

// The picture shows the strip of `pages`: its size, and ink exactly where the strip has ink.
void expectStrip(const fs::path& png, std::vector<BitPlane> pages) {
    const PreviewStrip strip(std::move(pages));
    const pictures::DecodedPicture picture = readPng(png);
    ASSERT_EQ(picture.width, strip.width());
    ASSERT_EQ(picture.height, strip.height());
    std::vector<PreviewColour> line(strip.width());
    std::size_t mismatches = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        strip.row(y, line);
        const uint8_t* rgb = picture.row(y);
        for (std::size_t x = 0; x < line.size(); ++x) {
            const bool black = rgb[3 * x] == 0 && rgb[3 * x + 1] == 0 && rgb[3 * x + 2] == 0;
            mismatches += black != (line[x] == PreviewColour::Ink);
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

class PreviewE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        system_.addPrinter("P", "out.prn");
        writePicture(picture());
    }
    fs::path picture() const { return system_.folder() / "picture.ppm"; }

    // The pages of what reached the port, as this test reads them.
    std::vector<BitPlane> portPages(PrinterLanguage language) const {
        std::vector<std::vector<uint8_t>> records;
        for (const std::string& r : system_.vmlPageRecords()) records.push_back(bytesOf(r));
        PrintedPages printed = printedPages(bytesOf(system_.port("out.prn")), language, records);
        EXPECT_TRUE(printed.ok()) << printed.error;
        return std::move(printed.pages);
    }

    PrintSystem system_;
};

TEST_F(PreviewE2eTest, VemprintPreviewShowsEveryPageOfEveryLanguage) {
    for (uint32_t index : {kLanguageEscPos, kLanguageTspl, kLanguageZpl, kLanguageVml}) {
        SCOPED_TRACE("languageIndex " + std::to_string(index));
        const fs::path png = system_.folder() / ("preview-" + std::to_string(index) + ".png");
        const RunResult r = system_.vemprint({"-p", "P", "--fit", "none", "-n", "2", "--set",
                                              "languageIndex=" + std::to_string(index), "--preview",
                                              png.string(), picture().string()});
        ASSERT_EQ(r.exit, 0) << r.err;
        std::vector<BitPlane> pages = portPages(*printerLanguageOfIndex(index));
        EXPECT_GE(pages.size(), 1u);
        expectStrip(png, std::move(pages));
        fs::remove_all(system_.root() / "c" / "prtmonlog");
    }
}

// The sample receipt's picture is as wide as the printed page and as long, plus the paper
// around it; a capture of the same bytes draws the same picture.
TEST_F(PreviewE2eTest, SampleReceiptPreviewMatchesThePrintedPage) {
    const RunResult r =
        system_.vemprint({"-p", "P", "--preview", "receipt.png", VEM_SAMPLES_DIR "/receipt.pdf"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::vector<BitPlane> pages = portPages(PrinterLanguage::EscPos);
    ASSERT_EQ(pages.size(), 1u);
    const std::size_t frame = 2 * (PreviewStrip::kBorder + PreviewStrip::kMargin);
    const pictures::DecodedPicture picture = readPng(system_.folder() / "receipt.png");
    EXPECT_EQ(picture.width, 576 + frame);
    EXPECT_EQ(picture.height, pages[0].rows + frame);
    expectStrip(system_.folder() / "receipt.png", pages);

    const RunResult file = system_.vemspool({"preview-file", "out.prn", "again.png"});
    ASSERT_EQ(file.exit, 0) << file.err;
    EXPECT_EQ(file.out, "1 page drawn in again.png\n");
    EXPECT_EQ(readFile(system_.folder() / "again.png"), readFile(system_.folder() / "receipt.png"));
}

TEST_F(PreviewE2eTest, VemspoolPreviewNeedsTheKeptBytes) {
    ASSERT_EQ(system_.vemprint({"-p", "P", "--fit", "none", picture().string()}).exit, 0);
    RunResult r = system_.vemspool({"preview", "P", "1", "job.png"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("no longer kept"), std::string::npos) << r.err;
    // A job its port cannot take keeps its bytes.
    system_.addPrinter("F", "no-such-folder/out.prn");
    ASSERT_NE(system_.vemprint({"-p", "F", "--fit", "none", picture().string()}).exit, 0);
    r = system_.vemspool({"preview", "F", "2", "job.png"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(fs::exists(system_.folder() / "job.png"));

    r = system_.vemspool({"preview-file", "out.prn", "x.png", "--language", "pcl"});
    EXPECT_EQ(r.exit, 2);
    writeFile(system_.folder() / "bad.prn", std::string("\x1B\x40\x1D\x76\x30\x00\xFF\xFF\x01", 9));
    r = system_.vemspool({"preview-file", "bad.prn", "x.png"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("cut short"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(system_.folder() / "x.png"));
}

}  // namespace
}  // namespace vem::test
