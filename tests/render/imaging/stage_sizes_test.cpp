// Every stage on pages with no pixels, one pixel or one column, and on requests for pages far
// larger than memory: no crash, and a status instead of a page that cannot be had.
#include <gtest/gtest.h>

#include <climits>

#include "raster_fixtures.h"
#include "render/imaging/adjustments.h"
#include "render/imaging/geometry.h"
#include "render/imaging/halftone.h"
#include "render/imaging/pack_page.h"

namespace vem {
namespace {

TEST(StageSizes, EmptyAndOnePixelPagesGoThroughEveryStage) {
    // These are zero in either dimension, one pixel, one column and one row.
    const int sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {1, 1}, {1, 7}, {7, 1}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        auto page = test::uniformRaster(w, h, 100);
        EXPECT_TRUE(scalePage(page, {2, 3, 10000, 1}));
        // Each method runs on a fresh copy because the halftone with factor 2 narrows the page.
        // The width check uses integer division, so a width of 7 becomes 3 and a width of 1
        // becomes 0.
        for (uint32_t method : {0u, 1u, 3u, 6u, 7u, 8u}) {
            auto p = test::copyOf(page);
            EXPECT_TRUE(halftonePage(p, method, 2));
            EXPECT_EQ(p.width, page.width / 2);
        }
        // From here one page goes through the remaining stages in turn, so each stage meets
        // whatever size the one before left.
        EXPECT_TRUE(halftonePage(page, 0, 1));
        mirrorPage(page, 1);
        mirrorPage(page, 2);
        EXPECT_TRUE(turnPage(page, 2, 0x84, 2));
        invertPage(page);
        EXPECT_TRUE(placePage(page, placementOnRaster(page, 1, -1, 0x20)));
        EXPECT_TRUE(trimBlankRows(page, 3));
        // packPage takes the page by move. For empty pages the product must still match, so
        // totalBytes is 0 whenever bytesPerRow or rows is 0.
        const PackedPage packed = packPage(std::move(page));
        EXPECT_EQ(packed.totalBytes, static_cast<std::size_t>(packed.bytesPerRow) * packed.rows);
    }
}

TEST(StageSizes, PagesLargerThanTheLimitAreRefused) {
    EXPECT_FALSE(makeRaster(100000, 100000, 0));
    EXPECT_FALSE(makeRaster(INT32_MAX, 1, 0));  // the stride would not fit in 32 bits
    EXPECT_FALSE(makeRaster(-1, 1, 0));
    EXPECT_FALSE(rasterBytes(1, int64_t{INT32_MAX} + 1));
    // A width of 575 needs a stride of 576, so two rows need 1152 bytes.
    EXPECT_EQ(rasterBytes(575, 2), 576u * 2);

    auto page = test::randomRaster(40, 20, 1);
    const auto before = test::pixelsOf(page);
    // Both refusals must report not enough memory and leave the 40 x 20 page exactly as the
    // `before` snapshot holds it.
    EXPECT_EQ(scalePage(page, {2, 1 << 30, INT32_MAX, 1}).code(), platform::kErrorNotEnoughMemory);
    EXPECT_EQ(placePage(page, {1 << 30, 1 << 30, 0, 0, 0x20}).code(),
              platform::kErrorNotEnoughMemory);
    EXPECT_EQ(test::pixelsOf(page), before);
}

TEST(StageSizes, OffsetsFarBeyondTheCanvasLeaveThePage) {
    auto page = test::randomRaster(9, 4, 2);
    const auto before = test::pixelsOf(page);
    // These offsets sit at the limits of int32_t, where adding a width or height in 32 bits would
    // overflow. Each placement must still succeed and leave the pixel rows unchanged.
    for (auto [x, y] : {std::pair{INT32_MAX, 0}, std::pair{INT32_MIN, 0}, std::pair{0, INT32_MAX},
                        std::pair{0, INT32_MIN}, std::pair{INT32_MIN, INT32_MIN}}) {
        ASSERT_TRUE(placePage(page, {100, 100, x, y, 0x40}));
        EXPECT_EQ(test::pixelsOf(page), before) << x << "," << y;
    }
}

}  // namespace
}  // namespace vem
