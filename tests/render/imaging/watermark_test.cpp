#include "render/imaging/watermark.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "picture_files.h"
#include "raster_fixtures.h"
#include "render/imaging/diagnostic_bitmap.h"
#include "render/imaging/halftone.h"

namespace vem {
namespace {

using test::Bytes;
using test::pixelsOf;
using test::Rows;

Bytes solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Bytes rgb(3 * static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    return rgb;
}

TEST(WatermarkPicture, DecodesEachFormatByContent) {
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 10, 20, 30};
    for (const Bytes& file : {test::pngOf(3, 2, rgb), test::bmpOf(3, 2, rgb)}) {
        const auto p = decodeWatermarkPicture(file);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, 3);
        EXPECT_EQ(p->height, 2);
        // Stored blue, green, red, rows from the top.
        EXPECT_EQ(p->bgr,
                  (Bytes{0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 30, 20, 10}));
    }
    const auto jpeg = decodeWatermarkPicture(test::jpegOf(16, 8, solid(16, 8, 200, 200, 200)));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 16);
    EXPECT_NEAR(jpeg->bgr[0], 200, 3);
    const auto gif = decodeWatermarkPicture(test::blackPixelGif());
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->bgr, (Bytes{0, 0, 0}));
}

TEST(WatermarkPicture, RefusesDamagedAndForeignBytesAtEveryLength) {
    const Bytes rgb = solid(9, 7, 1, 2, 3);
    for (const Bytes& file : {test::pngOf(9, 7, rgb), test::jpegOf(9, 7, rgb),
                              test::bmpOf(9, 7, rgb), test::blackPixelGif()}) {
        ASSERT_TRUE(decodeWatermarkPicture(file));
        for (std::size_t n = 0; n + 1 < file.size(); ++n) {
            // Truncated files must never crash; most are refused, a few (missing trailers) decode.
            (void)decodeWatermarkPicture({file.data(), n});
        }
        EXPECT_FALSE(decodeWatermarkPicture({file.data(), file.size() / 2})) << file.size();
    }
    // Text, and a valid PNM, which is not a watermark format.
    for (const std::string text : {"not a picture at all", "P5 1 1 255 \x80"}) {
        EXPECT_FALSE(
            decodeWatermarkPicture({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
    }
    EXPECT_FALSE(decodeWatermarkPicture({}));
}

TEST(WatermarkPicture, RefusesPicturesLargerThanTheLimit) {
    // Valid and only a few kilobytes, but 6000 x 6000 pixels would need 108 MB decoded.
    EXPECT_TRUE(decodeWatermarkPicture(test::bilevelPng(100, 100)));
    EXPECT_GT(6000ull * 6000ull, kMaxWatermarkPixels);
    EXPECT_FALSE(decodeWatermarkPicture(test::bilevelPng(6000, 6000)));
    // A BMP header declaring 100000 x 100000 pixels over 40 bytes of data.
    Bytes bmp = test::bmpOf(2, 2, solid(2, 2, 0, 0, 0));
    const int32_t huge = 100000;
    std::memcpy(&bmp[18], &huge, 4);
    std::memcpy(&bmp[22], &huge, 4);
    EXPECT_FALSE(decodeWatermarkPicture(bmp));
}

TEST(WatermarkPicture, LoadsFromAFileAndFailsForMissingOnes) {
    test::TempFolder dir;
    const auto file = dir.write("mark.png", test::pngOf(2, 1, solid(2, 1, 0, 0, 0)));
    EXPECT_TRUE(loadWatermarkPicture(file.u16string()));
    EXPECT_FALSE(loadWatermarkPicture((dir.path() / "missing.png").u16string()));
    EXPECT_FALSE(loadWatermarkPicture(u""));
}

class ComposeWatermark : public ::testing::Test {
  protected:
    WatermarkSettings settingsFor(const Bytes& picture) {
        path_ = dir_.write("mark.bmp", picture).u16string();
        WatermarkSettings s;
        s.path = path_;
        s.brightness = 150;  // keeps the picture's colours
        s.ditherMethod = 8;
        return s;
    }
    test::TempFolder dir_;
    std::u16string path_;
};

Rows blackRect(int width, int height, int x0, int y0, int x1, int y1) {
    Rows rows(height, std::vector<uint8_t>(width, 255));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) rows[y][x] = 0;
    }
    return rows;
}

TEST_F(ComposeWatermark, ScalesToThePageWidthAndPlacesByPercent) {
    // A black 2 x 2 picture on a white 20 x 10 page: at 50 % it is 10 x 10 at the top left;
    // at 25 % it is 5 x 5, and 100 % / 100 % puts it at the bottom right.
    struct Case {
        int scale, x, y;
        Rows expected;
    } cases[] = {
        {50, 0, 0, blackRect(20, 10, 0, 0, 10, 10)},
        {25, 100, 100, blackRect(20, 10, 15, 5, 20, 10)},
        {25, 60, 20, blackRect(20, 10, 9, 1, 14, 6)},
        {300, 50, 50, blackRect(20, 10, 0, 0, 20, 10)},  // larger than the page: from the corner
        {0, 0, 0, blackRect(20, 10, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        auto s = settingsFor(test::bmpOf(2, 2, solid(2, 2, 0, 0, 0)));
        s.scale = c.scale;
        s.x = c.x;
        s.y = c.y;
        auto page = test::uniformRaster(20, 10, 255);
        ASSERT_TRUE(composeWatermark(page, s));
        EXPECT_EQ(pixelsOf(page), c.expected) << c.scale << " " << c.x << " " << c.y;
    }
}

TEST_F(ComposeWatermark, AWhitePictureLeavesThePlainHalftoneAndTheFiller) {
    const auto grey = test::randomRaster(23, 17, 5);
    for (uint32_t method : {0u, 1u, 3u, 7u, 8u, 12u}) {
        auto s = settingsFor(test::pngOf(3, 3, solid(3, 3, 0, 0, 0)));
        s.brightness = 50;  // adds 255: the picture turns white
        s.ditherMethod = method;
        auto page = test::copyOf(grey);
        ASSERT_TRUE(composeWatermark(page, s));
        auto plain = test::copyOf(grey);
        ASSERT_TRUE(halftonePage(plain, method, 1));
        EXPECT_EQ(pixelsOf(page), pixelsOf(plain)) << "method " << method;
        EXPECT_EQ(test::fillerOf(page), test::fillerOf(grey));
    }
}

TEST_F(ComposeWatermark, TheCanvasIsDitheredWithTheValueItself) {
    // Mid grey on a white page. Value 1 is the adaptive threshold for the page but the Bayer
    // matrix for the canvas: 8 of every 16 dots black, in the matrix's pattern.
    auto s = settingsFor(test::pngOf(1, 1, solid(1, 1, 128, 128, 128)));
    s.ditherMethod = 1;
    auto page = test::uniformRaster(8, 4, 255);
    ASSERT_TRUE(composeWatermark(page, s));
    auto bayer = test::uniformRaster(8, 4, 128);
    ASSERT_TRUE(halftonePage(bayer, 7, 1));
    EXPECT_EQ(pixelsOf(page), pixelsOf(bayer));
}

TEST_F(ComposeWatermark, APictureThatCannotBeLoadedLeavesThePageGrey) {
    const auto grey = test::randomRaster(12, 5, 3);
    for (const Bytes& bad : {Bytes{}, Bytes{'B', 'M', 1, 2, 3}, test::bilevelPng(6000, 6000)}) {
        auto s = settingsFor(bad);
        auto page = test::copyOf(grey);
        EXPECT_EQ(composeWatermark(page, s).code(), stageErrorCode(StageCode::NotLoaded));
        EXPECT_EQ(pixelsOf(page), pixelsOf(grey));
    }
    WatermarkSettings missing;
    missing.path = u"/no/such/folder/mark.bmp";
    auto page = test::copyOf(grey);
    EXPECT_EQ(composeWatermark(page, missing).code(), stageErrorCode(StageCode::NotLoaded));
    EXPECT_EQ(pixelsOf(page), pixelsOf(grey));
    // No memory for the canvas: the page stays grey too.
    auto s = settingsFor(test::pngOf(1, 1, solid(1, 1, 0, 0, 0)));
    ScopedRasterLimit limit(16);
    EXPECT_TRUE(outOfMemory(composeWatermark(page, s)));
    EXPECT_EQ(pixelsOf(page), pixelsOf(grey));
}

TEST(WatermarkSettingsOf, ReadsTheRecordFields) {
    Devmode dm = devmodeTemplate();
    const char16_t path[] = u"C:\\marks\\logo.png";
    std::copy(std::begin(path), std::end(path), dm.priv.watermarkPath);
    dm.priv.watermarkX = 30;
    dm.priv.watermarkY = 70;
    dm.priv.watermarkScale = 80;
    dm.priv.watermarkBrightness = 120;
    dm.priv.ditherMethod = 4;
    const WatermarkSettings s = watermarkSettings(dm, 0x8);
    EXPECT_EQ(s.path, u"C:\\marks\\logo.png");
    EXPECT_EQ(s.x, 30);
    EXPECT_EQ(s.y, 70);
    EXPECT_EQ(s.scale, 80);
    EXPECT_EQ(s.brightness, 120);
    EXPECT_EQ(s.ditherMethod, 4u);
    EXPECT_TRUE(s.savePictures);
    EXPECT_FALSE(watermarkSettings(dm, 0x7).savePictures);
}

#ifndef _WIN32
// The diagnostic pictures land in "c:\1", which on Linux lies under the host root.
TEST_F(ComposeWatermark, DiagnosticPicturesShowTheLightenedPicture) {
    setenv("VEM_ROOT", dir_.path().c_str(), 1);
    const auto folder = dir_.path() / "c" / "1";
    auto s = settingsFor(test::pngOf(2, 1, Bytes{10, 20, 30, 250, 100, 0}));
    s.brightness = 140;  // adds 255 - 90 x 255 / 100 = 26
    s.savePictures = true;
    auto page = test::uniformRaster(4, 6, 255);
    ASSERT_TRUE(composeWatermark(page, s));  // no folder: the pictures are skipped
    EXPECT_FALSE(std::filesystem::exists(folder / "mixed2.bmp"));

    std::filesystem::create_directories(folder);
    ASSERT_TRUE(composeWatermark(page, s));
    for (const char* name :
         {"image_watermark.bmp", "image_tmp.bmp", "image_paper.bmp", "mixed2.bmp"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    // 4 pixels wide and 4 / 2 x 1 = 2 high, each source pixel taken twice, 26 added.
    const auto mark = loadWatermarkPicture((folder / "image_watermark.bmp").u16string());
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->width, 4);
    EXPECT_EQ(mark->height, 2);
    const Bytes row = {56, 46, 36, 56, 46, 36, 26, 126, 255, 26, 126, 255};
    Bytes expected = row;
    expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(mark->bgr, expected);
    unsetenv("VEM_ROOT");
}
#endif

}  // namespace
}  // namespace vem
