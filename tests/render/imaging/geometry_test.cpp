/*
 * Checks the geometry steps applied to grey PageRasters. These are micrometre-to-pixel conversion,
 * the content box search, resampling, the scaling modes, quarter and half turns, placement on a
 * canvas, and blank-row trimming. Most tests compare pixelsOf against Rows built by hand, or
 * against a chain of simpler operations. The filler bytes past each row's width are checked
 * separately. ScopedRasterLimit forces allocation failures, which must return
 * kErrorNotEnoughMemory and leave the page as it was.
 */
#include "render/imaging/geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster_fixtures.h"

namespace vem {
namespace {

using test::pixelsOf;
using test::rasterOf;
using test::Rows;

// renderPixels truncates: 203 * 48000 / 25400 = 383.6 gives 383. printerPixels works in hundredths
// of a millimetre and rounds by adding 127 before dividing by 254: 203 * 20 = 4060, and 4187 / 254
// gives 16. The negative side truncates instead: -3933 / 254 gives -15. A factor of 2 halves the
// result to 575.
TEST(PageLengths, MicrometresToPixels) {
    EXPECT_EQ(renderPixels(203, 48000), 383);
    EXPECT_EQ(renderPixels(406, 72000), 1150);
    EXPECT_EQ(printerPixels(203, -2000, 1), -15);  // -3933 / 254 truncates toward zero
    EXPECT_EQ(printerPixels(203, 2000, 1), 16);
    EXPECT_EQ(printerPixels(406, 72000, 2), 575);
    EXPECT_EQ(printerPixels(406, 72000, 0), 1151);  // a factor below 1 counts as 1
    // No overflow for the extremes of the stored fields.
    EXPECT_EQ(renderPixels(600, INT32_MAX), int64_t{600} * INT32_MAX / 25400);
    EXPECT_EQ(printerPixels(600, INT32_MIN, 1), (int64_t{600} * (INT32_MIN / 100) + 127) / 254);
}

Rows blankRows(int width, int height) {
    return Rows(height, std::vector<uint8_t>(width, 255));
}

// A white page with one black pixel at (x, y), for the content-box cases.
PageRaster pageWithDot(int width, int height, int x, int y) {
    Rows rows = blankRows(width, height);
    rows[y][x] = 0;
    return rasterOf(rows);
}

// For a dot at (50, 50) the expected box is {40, 41, 60, 61}. Near the edges the values clamp to 0
// and to the page size 100, and a blank page gives an empty ContentBox.
TEST(ContentBox, MarginsAndEdges) {
    struct Case {
        int x, y;
        ContentBox box;
    } cases[] = {
        {50, 50, {40, 41, 60, 61}},
        {5, 50, {0, 41, 15, 61}},      // the left edge is within 10 columns
        {50, 5, {40, 0, 60, 16}},      // the top edge
        {95, 95, {85, 86, 100, 100}},  // right and bottom pulled to the page edge
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findContentBox(pageWithDot(100, 100, c.x, c.y)), c.box) << c.x << "," << c.y;
    }
    EXPECT_EQ(findContentBox(rasterOf(blankRows(30, 30))), ContentBox{});
}

// Growing 2 pixels to 4 interpolates between 0 and 255. Shrinking 6x2 to 3x1 averages each 2x2
// block, so {0, 255, 0, 255} gives 128 (127.5 rounded up), while the blocks of 255 and 0 stay 255
// and 0.
TEST(Resample, InterpolatesGrowingAndAveragesShrinking) {
    auto grow = rasterOf({{0, 255}});
    ASSERT_TRUE(resamplePage(grow, 4, 1));
    EXPECT_EQ(pixelsOf(grow), (Rows{{0, 64, 191, 255}}));
    auto shrink = rasterOf({{0, 255, 255, 255, 0, 0}, {0, 255, 255, 255, 0, 0}});
    ASSERT_TRUE(resamplePage(shrink, 3, 1));
    EXPECT_EQ(pixelsOf(shrink), (Rows{{128, 255, 0}}));
    // Sizes below 1 leave the page alone.
    ASSERT_TRUE(resamplePage(shrink, 0, 5));
    EXPECT_EQ(shrink.width, 3);
}

// A page of value 77 must stay exactly 77 for every target size, including 1x1 and very thin or
// tall ones, so the resampling weights never shift a uniform value.
TEST(Resample, UniformPagesStayUniformWhateverTheSizes) {
    const int sizes[][2] = {{1, 1}, {3, 7}, {383, 5}, {1000, 2}, {7, 700}, {575, 399}};
    for (const auto& s : sizes) {
        auto page = test::uniformRaster(576, 40, 77);
        ASSERT_TRUE(resamplePage(page, s[0], s[1]));
        EXPECT_EQ(pixelsOf(page), pixelsOf(test::uniformRaster(s[0], s[1], 77)));
    }
}

// Mode 2 scales to printWidth and keeps the aspect, so 30 * 383 / 576 = 19 rows; mode 3 does this
// only for pages wider than printWidth. Mode 4 with a wider printWidth, and modes 0 and 9, leave
// the 576x30 page alone. The third field, 10000, is a device width too large to cut.
TEST(ScalePage, ModesAgainstPrintWidth) {
    const auto page = test::randomRaster(576, 30, 5);
    struct Case {
        int mode;
        int32_t printWidth;
        int32_t width, height;
    } cases[] = {
        {2, 383, 383, 30 * 383 / 576},
        {2, 1000, 1000, 30 * 1000 / 576},
        {2, 0, 576, 30},    // below 1: unchanged
        {3, 383, 383, 19},  // shrinks an oversized page
        {3, 600, 576, 30},  // a narrower page stays
        {4, 600, 576, 30},
        {0, 383, 576, 30},
        {9, 383, 576, 30},
    };
    for (const auto& c : cases) {
        auto p = test::copyOf(page);
        ASSERT_TRUE(scalePage(p, {c.mode, c.printWidth, 10000, 1}));
        EXPECT_EQ(p.width, c.width) << "mode " << c.mode << " tw " << c.printWidth;
        EXPECT_EQ(p.height, c.height) << "mode " << c.mode << " tw " << c.printWidth;
    }
}

// Mode 4 with printWidth 25 keeps columns 0..24 exactly as they were, with no resampling.
TEST(ScalePage, CropsKeepTheLeftColumnsAsTheyAre) {
    const auto page = test::randomRaster(40, 6, 9);
    auto expected = pixelsOf(page);
    for (auto& row : expected) row.resize(25);
    auto crop = test::copyOf(page);
    ASSERT_TRUE(scalePage(crop, {4, 25, 10000, 1}));
    EXPECT_EQ(pixelsOf(crop), expected);
    // The device width cuts portrait pages only, after any mode.
    auto portrait = test::copyOf(page);
    ASSERT_TRUE(scalePage(portrait, {0, 0, 25, 1}));
    EXPECT_EQ(pixelsOf(portrait), expected);
    auto landscape = test::copyOf(page);
    ASSERT_TRUE(scalePage(landscape, {0, 0, 25, 2}));
    EXPECT_EQ(landscape.width, 40);
}

TEST(ScalePage, FitCropsToTheContentBoxThenScales) {
    // Mode 1 on a blank page finds no content box and leaves the 200x100 page untouched.
    auto empty = rasterOf(blankRows(200, 100));
    ASSERT_TRUE(scalePage(empty, {1, 383, 10000, 1}));
    EXPECT_EQ(empty.width, 200);
    EXPECT_EQ(empty.height, 100);
    // A dot at (5, 50): box columns 0..15, rows 41..61, then 20 rows x 383 / 15 columns.
    auto dot = pageWithDot(200, 100, 5, 50);
    ASSERT_TRUE(scalePage(dot, {1, 383, 10000, 1}));
    EXPECT_EQ(dot.width, 383);
    EXPECT_EQ(dot.height, 20 * 383 / 15);
    // The dot, 5 columns into the box, is still darker than white at mid-height after scaling by
    // 383 / 15.
    EXPECT_LT(dot.row(dot.height / 2)[5 * 383 / 15 + 5], 255);
}

TEST(ScalePage, WithoutMemoryThePageStays) {
    auto page = test::randomRaster(576, 30, 2);
    const Rows before = pixelsOf(page);
    ScopedRasterLimit limit(100);
    // A 100-byte limit is far below what a 383-wide copy needs, so scaling fails and the original
    // pixels stay.
    EXPECT_EQ(scalePage(page, {2, 383, 10000, 1}).code(), platform::kErrorNotEnoughMemory);
    EXPECT_EQ(pixelsOf(page), before);
}

// The plain definitions, pixel by pixel.
Rows quarterTurn(const Rows& p) {
    const std::size_t h = p.size(), w = h ? p[0].size() : 0;
    Rows out(w, std::vector<uint8_t>(h));
    for (std::size_t y = 0; y < w; ++y) {
        // Output row y, column x takes input row h-1-x, column y, a clockwise turn:
        // {{1,2,3},{4,5,6}} becomes {{4,1},{5,2},{6,3}}.
        for (std::size_t x = 0; x < h; ++x) out[y][x] = p[h - 1 - x][y];
    }
    return out;
}

TEST(Turns, QuarterTurnMappingAndFourTurnsGiveThePageBack) {
    auto small = rasterOf({{1, 2, 3}, {4, 5, 6}});
    ASSERT_TRUE(turnQuarter(small));
    EXPECT_EQ(pixelsOf(small), (Rows{{4, 1}, {5, 2}, {6, 3}}));
    // The turned raster's filler is six zero bytes, two after each of its three 2-pixel rows.
    EXPECT_EQ(test::fillerOf(small), (std::vector<uint8_t>(3 * 2, 0)));
    // Single-pixel, thin and odd-sized pages cover the edge rows and columns; four turns must give
    // the page back exactly.
    for (auto size : {std::pair{1, 1}, std::pair{1, 9}, std::pair{130, 70}, std::pair{67, 129}}) {
        auto page = test::randomRaster(size.first, size.second, 4);
        const Rows before = pixelsOf(page);
        ASSERT_TRUE(turnQuarter(page));
        EXPECT_EQ(pixelsOf(page), quarterTurn(before));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(turnQuarter(page));
        EXPECT_EQ(pixelsOf(page), before);
    }
}

// Each case lists how many turnQuarter and turnHalf calls turnPage must match for its orientation,
// flags and language. The fused and step-by-step results must agree in both pixels and filler.
TEST(Turns, TurnPageEqualsTheTurnsOneAfterAnother) {
    struct Case {
        int orientation;
        uint32_t flags;
        uint32_t language;
        int quarters, halves;
    } cases[] = {
        {1, 0, 2, 0, 0},    {1, 0x80, 1, 0, 1}, {2, 0, 1, 1, 1},
        {2, 0x80, 1, 1, 0}, {2, 0x4, 2, 1, 2},  {1, 0x84, 2, 0, 2},
        {1, 0x4, 2, 0, 1},  {1, 0x4, 1, 0, 0},  {2, 0x84, 2, 1, 1},
    };
    for (const auto& c : cases) {
        auto fused = test::randomRaster(13, 6, 8);
        auto plain = test::copyOf(fused);
        ASSERT_TRUE(turnPage(fused, c.orientation, c.flags, c.language));
        for (int i = 0; i < c.quarters; ++i) ASSERT_TRUE(turnQuarter(plain));
        for (int i = 0; i < c.halves; ++i) ASSERT_TRUE(turnHalf(plain));
        EXPECT_EQ(pixelsOf(fused), pixelsOf(plain)) << c.orientation << " " << c.flags;
        EXPECT_EQ(test::fillerOf(fused), test::fillerOf(plain)) << c.orientation << " " << c.flags;
    }
}

TEST(Turns, WithoutMemoryThePageStays) {
    auto page = test::randomRaster(10, 3, 1);
    const Rows before = pixelsOf(page);
    // A 10-byte limit is smaller than the 30 pixels of the turned copy, so both calls fail and the
    // page stays as it was.
    ScopedRasterLimit limit(10);
    EXPECT_EQ(turnQuarter(page).code(), platform::kErrorNotEnoughMemory);
    EXPECT_EQ(turnPage(page, 2, 0, 1).code(), platform::kErrorNotEnoughMemory);
    EXPECT_EQ(pixelsOf(page), before);
}

// As the cases use them, the fields are canvas width, canvas height, x offset, y offset and
// alignment bits.
struct PlaceCase {
    const char* what;
    Placement placement;  // canvas 0 x 0 means the raster itself
    Rows expected;
};

// Every case starts from a 4x3 page. Offsets that leave no overlap with the canvas keep the page
// unchanged; otherwise the uncovered canvas is 255. Bits 0x10, 0x20 and 0x40 place the page left,
// centred or right before the offset is added: on the 7-wide canvas, right gives column 3 and -1
// moves it to 2.
TEST(PlacePage, OffsetsAlignmentAndCanvas) {
    const Rows page = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const uint8_t W = 255;
    const PlaceCase cases[] = {
        {"negative x drops left columns",
         {4, 3, -1, 0, 0x20},
         {{2, 3, 4, W}, {6, 7, 8, W}, {10, 11, 12, W}}},
        {"positive x pushes right", {4, 3, 2, 0, 0}, {{W, W, 1, 2}, {W, W, 5, 6}, {W, W, 9, 10}}},
        {"negative y shortens", {4, 3, 0, -2, 0}, {{9, 10, 11, 12}}},
        {"positive y pushes down, cut",
         {4, 3, 0, 1, 0},
         {{W, W, W, W}, {1, 2, 3, 4}, {5, 6, 7, 8}}},
        {"centre on a wider canvas",
         {8, 5, 0, 0, 0x20},
         {{W, W, 1, 2, 3, 4, W, W}, {W, W, 5, 6, 7, 8, W, W}, {W, W, 9, 10, 11, 12, W, W}}},
        {"right and offset", {7, 2, -1, 0, 0x40}, {{W, W, 1, 2, 3, 4, W}, {W, W, 5, 6, 7, 8, W}}},
        {"left alignment bit", {6, 1, 1, 0, 0x10}, {{W, 1, 2, 3, 4, W}}},
        {"right, offset past the edge",
         {8, 3, 5, 0, 0x40},
         {{W, W, W, W, W, W, W, W}, {W, W, W, W, W, W, W, W}, {W, W, W, W, W, W, W, W}}},
        {"x beyond canvas: unchanged", {4, 3, 4, 0, 0}, page},
        {"x wholly left: unchanged", {4, 3, -4, 0, 0}, page},
        {"y beyond canvas: unchanged", {4, 3, 0, 3, 0}, page},
        {"y wholly above: unchanged", {4, 3, 0, -3, 0}, page},
    };
    for (const auto& c : cases) {
        auto r = rasterOf(page, 0);
        ASSERT_TRUE(placePage(r, c.placement)) << c.what;
        EXPECT_EQ(pixelsOf(r), c.expected) << c.what;
        // When placement changed the width, every filler byte of the new rows must be 255.
        if (r.width != 4) {
            const auto filler = test::fillerOf(r);
            EXPECT_TRUE(
                std::all_of(filler.begin(), filler.end(), [](uint8_t b) { return b == 255; }));
        }
    }
}

TEST(PlacePage, ReceiptOffsetOfMinusTwoMillimetres) {
    auto r = test::randomRaster(576, 4, 6);
    const Rows before = pixelsOf(r);
    // -2000 µm at 203 dpi is -15 pixels, and centring on the page's own 576 width adds nothing.
    // Columns 15..575 therefore move to 0..560, and the 15 columns freed at the right turn white.
    ASSERT_TRUE(placePage(r, placementOnRaster(r, printerPixels(203, -2000, 1), 0, 0x20)));
    ASSERT_EQ(r.width, 576);
    for (int y = 0; y < 4; ++y) {
        EXPECT_TRUE(std::equal(before[y].begin() + 15, before[y].end(), r.row(y)));
        EXPECT_TRUE(
            std::all_of(r.row(y) + 561, r.row(y) + 576, [](uint8_t b) { return b == 255; }));
    }
}

TEST(PlacePage, BadCanvasOrNoMemoryLeaveThePage) {
    auto r = test::randomRaster(6, 3, 2);
    const Rows before = pixelsOf(r);
    // A negative canvas width is an invalid parameter; the 8-byte limit then makes the 6x3 canvas
    // allocation fail; neither call changes the pixels.
    EXPECT_EQ(placePage(r, {-1, 3, 0, 0, 0}).code(), platform::kErrorInvalidParameter);
    {
        ScopedRasterLimit limit(8);
        EXPECT_EQ(placePage(r, {6, 3, 1, 0, 0}).code(), platform::kErrorNotEnoughMemory);
    }
    EXPECT_EQ(pixelsOf(r), before);
}

// Rows 5 pixels wide: topBlank white rows, then marks rows each with one black pixel, then
// bottomBlank white rows.
Rows receiptRows(int topBlank, int marks, int bottomBlank) {
    Rows rows = blankRows(5, topBlank);
    for (int i = 0; i < marks; ++i) rows.push_back({255, 0, 255, 255, 255});
    const Rows bottom = blankRows(5, bottomBlank);
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    return rows;
}

// Mode 1 trims only above the marks, mode 2 only below, and mode 3 both; modes 0 and 4 leave the
// page. Long margins shrink to 10 rows and margins of 10 or fewer vanish. The cases keeping 30
// rows show rows the bottom trim does not reach.
TEST(TrimBlankRows, KeepsTenRowsOfLongMargins) {
    struct Case {
        int mode, top, marks, bottom;
        int keptTop, keptBottom;  // blank rows kept above and below the marks
    } cases[] = {
        {3, 15, 30, 500, 10, 10},
        {3, 15, 1, 500, 10, 30},  // the 20 rows after the trimmed top are
                                  // left to the bottom trim
        {1, 8, 3, 40, 0, 40},
        {1, 11, 3, 0, 10, 0},
        {2, 0, 1, 99, 0, 30},
        {2, 30, 40, 10, 30, 0},  // a margin of 10 rows or fewer goes completely
        {2, 30, 40, 11, 30, 10},
        {3, 10, 2, 10, 0, 10},  // rows 10..30 are out of the bottom
                                // trim's reach
        {0, 15, 1, 500, 15, 500},
        {4, 15, 1, 500, 15, 500},
    };
    for (const auto& c : cases) {
        auto r = rasterOf(receiptRows(c.top, c.marks, c.bottom), 0);
        ASSERT_TRUE(trimBlankRows(r, c.mode));
        EXPECT_EQ(pixelsOf(r), receiptRows(c.keptTop, c.marks, c.keptBottom))
            << "mode " << c.mode << " top " << c.top << " bottom " << c.bottom;
    }
}

TEST(TrimBlankRows, AllBlankPages) {
    // Modes 1 and 3 trim from the top down to the last 10 rows (none of 10 or fewer); mode 2
    // alone stops 21 rows from the top.
    struct Case {
        int height, mode, kept;
    } cases[] = {
        {0, 1, 0},   {1, 1, 0},   {10, 1, 0},  {11, 1, 10}, {40, 1, 10}, {10, 3, 0},
        {40, 3, 10}, {10, 2, 10}, {21, 2, 21}, {31, 2, 21}, {32, 2, 31}, {40, 2, 31},
    };
    // Mode 2 keeps 10 and 21 rows whole, drops 31 rows to 21, and drops 32 or 40 rows to 31.
    for (const auto& c : cases) {
        auto r = test::uniformRaster(7, c.height, 255, 0);  // filler 0 is not counted
        ASSERT_TRUE(trimBlankRows(r, c.mode));
        EXPECT_EQ(r.height, c.kept) << "height " << c.height << " mode " << c.mode;
        EXPECT_EQ(r.width, 7);
    }
}

TEST(TrimBlankRows, ContinuousPaperAndNoMemory) {
    // The 0x8 flag turns a setting of 0 into 3, while an explicit setting of 1 is kept; without
    // that flag, 0 stays 0.
    EXPECT_EQ(effectivePaperSaving(0x8, 0), 3);
    EXPECT_EQ(effectivePaperSaving(0x8, 1), 1);
    EXPECT_EQ(effectivePaperSaving(0x7, 0), 0);
    // The trim takes no buffer of its own, so a page that was had is always trimmed.
    auto r = rasterOf(receiptRows(30, 1, 30));
    ScopedRasterLimit limit(16);
    ASSERT_TRUE(trimBlankRows(r, 3));
    // Under the 16-byte limit, mode 3 still shrinks 30 blank rows above to 10 and 30 below to 20.
    EXPECT_EQ(pixelsOf(r), receiptRows(10, 1, 20));
}

}  // namespace
}  // namespace vem
