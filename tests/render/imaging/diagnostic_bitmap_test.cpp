/*
 * Writes BMP files with saveBitmap24, saveGreyBitmap and saveSurfaceBitmap, then reads them back
 * through the watermark decoder to check pixels, row padding, palette and top-down order. Also
 * checks the page-file name pattern under c:\1 and, off Windows, that this folder is looked for
 * under the VEM_ROOT directory.
 */
#include "render/imaging/diagnostic_bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "picture_files.h"
#include "platform/files.h"
#include "raster_fixtures.h"
#include "render/imaging/watermark.h"

namespace vem {
namespace {

using test::Bytes;

// Reads the whole file with a 1 MiB cap.
Bytes fileBytes(const std::filesystem::path& p) {
    return *platform::readWholeFile(p, 1 << 20);
}

TEST(DiagnosticBitmap, ColourPicturesReadBackTopDown) {
    test::TempFolder dir;
    // Two rows of three pixels at a distance of 11 bytes; BMP rows are padded to 12.
    const Bytes bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0};
    const auto path = dir.path() / "colour.bmp";
    ASSERT_TRUE(saveBitmap24(path.u16string(), bgr.data(), 3, 2, 11));
    const Bytes file = fileBytes(path);
    // 54 header bytes plus two rows of 9 pixel bytes, each padded to 12.
    EXPECT_EQ(file.size(), 54u + 2 * 12);
    // Bytes 22..25 are the little-endian signed height; a negative value means row 0 is stored
    // first.
    EXPECT_EQ(file[22] | file[23] << 8 | file[24] << 16 | file[25] << 24, -2);  // top-down
    const auto back = decodeWatermarkPicture(file);
    ASSERT_TRUE(back);
    // The two gap bytes after each 11-byte source row do not appear in the read-back pixels.
    EXPECT_EQ(back->bgr, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST(DiagnosticBitmap, GreyRastersKeepTheirRowsAndPalette) {
    test::TempFolder dir;
    const auto raster = test::rasterOf({{0, 128, 255, 7, 9}, {1, 2, 3, 4, 5}}, 255);
    const auto path = dir.path() / "grey.bmp";
    ASSERT_TRUE(saveGreyBitmap(path.u16string(), raster));
    // 54 header bytes, a 256-entry palette of 4 bytes each, and two 5-pixel rows padded to 8
    // bytes.
    EXPECT_EQ(fileBytes(path).size(), 54u + 1024 + 2 * 8);
    const auto back = loadWatermarkPicture(path.u16string());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 5);
    // Read back as colour, each pixel's three bytes equal its grey value; pixel 9 (second row,
    // last column) is 5.
    EXPECT_EQ(back->bgr[3 * 1], 128);  // palette entry i is grey i
    EXPECT_EQ(back->bgr[3 * 9 + 2], 5);
}

// An empty raster (width 4, height 0) or a folder that does not exist makes the save return false,
// and no file is left behind.
TEST(DiagnosticBitmap, NothingIsWrittenForEmptyPicturesOrMissingFolders) {
    test::TempFolder dir;
    const auto empty = test::uniformRaster(4, 0, 0);
    EXPECT_FALSE(saveGreyBitmap((dir.path() / "e.bmp").u16string(), empty));
    const Bytes px(3, 0);
    EXPECT_FALSE(saveBitmap24((dir.path() / "none" / "x.bmp").u16string(), px.data(), 1, 1, 3));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "e.bmp"));
}

TEST(DiagnosticBitmap, PageFileNames) {
    // Names join the prefix, job number and page number under the fixed c:\1 folder.
    EXPECT_EQ(diagnosticPagePath(u"origin", 12, 3), u"c:\\1\\origin_job12_page3.bmp");
    EXPECT_EQ(diagnosticPagePath(u"dithered", 0, 1), u"c:\\1\\dithered_job0_page1.bmp");
}

#ifndef _WIN32
// Off Windows the c:\1 path resolves to VEM_ROOT/c/1, so the folder check follows its creation and
// the saved surface lands there.
TEST(DiagnosticBitmap, TheFixedFolderLiesUnderTheHostRoot) {
    test::TempFolder dir;
    setenv("VEM_ROOT", dir.path().c_str(), 1);
    EXPECT_FALSE(diagnosticFolderExists());
    std::filesystem::create_directories(dir.path() / "c" / "1");
    EXPECT_TRUE(diagnosticFolderExists());
    std::vector<uint8_t> bgr(3 * 4 * 2, 200);
    const PageSurface surface{bgr.data(), bgr.size(), 4, 2};
    EXPECT_TRUE(saveSurfaceBitmap(diagnosticPagePath(u"origin", 5, 2), surface));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "c" / "1" / "origin_job5_page2.bmp"));
    unsetenv("VEM_ROOT");
}
#endif

}  // namespace
}  // namespace vem
