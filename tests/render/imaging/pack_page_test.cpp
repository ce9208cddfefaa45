/*
 * Checks packPage against a plain definition of one bit per pixel: each row's whole stride is read
 * in groups of eight bytes, the first byte of a group going to bit 7, and any non-zero byte gives
 * a set bit. The first test writes a 0/1 pattern into the filler bytes past the width, so that the
 * filler shows up in the expected output. It also checks that the raster is moved in and left
 * without pixels. The second test pins bytes per row for several widths, and covers pages with no
 * rows and all-black pages.
 */
#include "render/imaging/pack_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster_fixtures.h"
#include "tests/support/hex_compare.h"

namespace vem {
namespace {

// The plain definition: walk each row's full stride, bit 7 first, 1 where the byte is not 0.
std::vector<uint8_t> plainPack(const PageRaster& r) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < r.height; ++y) {
        // Only full groups of eight are packed, so a trailing part shorter than eight is dropped:
        // width 4 gives 0 bytes per row in the second test.
        for (int32_t i = 0; i + 8 <= r.stride; i += 8) {
            uint8_t b = 0;
            for (int k = 0; k < 8; ++k) b |= (r.row(y)[i + k] != 0 ? 0x80 : 0) >> k;
            out.push_back(b);
        }
    }
    return out;
}

TEST(PackPage, MatchesThePlainDefinitionFillerIncluded) {
    for (int32_t width : {1, 3, 7, 8, 9, 15, 17, 570, 575, 576}) {
        // Three levels so that values other than 0 and 255 also count as set bits.
        auto r = test::randomRaster(width, 5, static_cast<uint32_t>(width), 3);
        // Filler alternates 0 and 1 by column, so any filler byte at an odd x must appear as a set
        // bit.
        for (int32_t y = 0; y < r.height; ++y) {
            for (int32_t x = r.width; x < r.stride; ++x) r.row(y)[x] = static_cast<uint8_t>(x & 1);
        }
        const auto expected = plainPack(r);
        const PackedPage page = packPage(std::move(r));
        EXPECT_BYTES_EQ(expected, page.bytes());
        EXPECT_EQ(page.totalBytes, expected.size());
        EXPECT_EQ(page.rows, 5);
        EXPECT_EQ(page.widthDots, width);
        // packPage takes the raster by move and must leave its pixel buffer empty.
        EXPECT_FALSE(r.pixels);
    }
}

TEST(PackPage, BytesPerRowFollowTheStride) {
    struct Case {
        int32_t width, bytesPerRow;
    } cases[] = {{575, 72}, {570, 71}, {576, 72}, {4, 0}, {8, 1}, {0, 0}};
    for (const auto& c : cases) {
        const PackedPage page = packPage(test::uniformRaster(c.width, 3, 255));
        EXPECT_EQ(page.bytesPerRow, c.bytesPerRow) << c.width;
        EXPECT_EQ(page.totalBytes, static_cast<std::size_t>(3 * c.bytesPerRow));
    }
    const PackedPage none = packPage(test::uniformRaster(16, 0, 0));
    EXPECT_EQ(none.rows, 0);
    EXPECT_EQ(none.totalBytes, 0u);
    auto black = test::uniformRaster(16, 2, 0);
    EXPECT_BYTES_EQ(test::fromHex("0000 0000"), packPage(std::move(black)).bytes());
}

}  // namespace
}  // namespace vem
