#include "render/imaging/adjustments.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster_fixtures.h"

namespace vem {
namespace {

using test::pixelsOf;
using test::rasterOf;
using test::Rows;

struct ChannelCase {
    int setting;
    uint8_t in;
    uint8_t out;
};

// Values worked out from the formulas by hand; 127 -> 126 at contrast 1 shows the truncation.
const ChannelCase kContrastCases[] = {
    {100, 127, 0},   {100, 128, 128}, {100, 129, 255},  {100, 0, 0},   {100, 255, 255},
    {50, 100, 45},   {50, 130, 133},  {50, 200, 255},   {-50, 0, 84},  {-50, 255, 170},
    {-50, 200, 152}, {-100, 0, 128},  {-100, 255, 128}, {1, 127, 126}, {-1, 255, 253},
    {99, 127, 54},   {99, 129, 201},
};

TEST(AdjustContrast, ChannelValuesFollowTheFactor) {
    for (const auto& c : kContrastCases) {
        uint8_t px[3] = {c.in, c.in, c.in};
        adjustContrast(px, 1, c.setting);
        EXPECT_EQ(px[0], c.out) << "contrast " << c.setting << " value " << int(c.in);
        EXPECT_EQ(px[2], c.out);
    }
}

const ChannelCase kBrightnessCases[] = {
    {-100, 100, 0}, {-100, 255, 127}, {50, 10, 74}, {50, 200, 255},
    {1, 10, 11},    {-1, 10, 9},      {99, 0, 126}, {-99, 255, 129},
};

TEST(AdjustBrightness, ChannelValuesMoveAndClamp) {
    for (const auto& c : kBrightnessCases) {
        uint8_t px[3] = {c.in, c.in, c.in};
        adjustBrightness(px, 1, c.setting);
        EXPECT_EQ(px[1], c.out) << "brightness " << c.setting << " value " << int(c.in);
    }
}

TEST(AdjustContrastAndBrightness, ZeroLeavesEveryValueAndTouchesOnlyCountPixels) {
    std::vector<uint8_t> all(3 * 256 + 3);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    const auto before = all;
    adjustContrast(all.data(), 256, 0);
    adjustBrightness(all.data(), 256, 0);
    EXPECT_EQ(all, before);
    adjustBrightness(all.data(), 256, -100);  // the pixel after the run stays as it was
    EXPECT_EQ(std::vector<uint8_t>(all.end() - 3, all.end()),
              std::vector<uint8_t>(before.end() - 3, before.end()));
}

TEST(ToGrey, WeightsRowDistanceAndFiller) {
    // Two rows of three pixels at a distance of 12 bytes (3 bytes of gap after each row).
    std::vector<uint8_t> bits = {
        0,
        0,
        255,
        /* red */ 0,
        255,
        0,
        /* green */ 255,
        0,
        0,
        /* blue */ 9,
        9,
        9,
        255,
        255,
        255,
        /* white */ 0,
        0,
        0,
        /* black */ 10,
        20,
        30,
        9,
        9,
        9,
    };
    const PageSurface surface{bits.data(), bits.size(), 3, 2};
    auto grey = makeRaster(3, 2, 0);
    ASSERT_TRUE(grey);
    ASSERT_TRUE(toGrey(surface, *grey));
    EXPECT_EQ(pixelsOf(*grey),
              (Rows{{75, 149, 29}, {255, 0, (15 * 10 + 75 * 20 + 38 * 30) / 128}}));
    EXPECT_EQ(test::fillerOf(*grey), (std::vector<uint8_t>{255, 255}));
}

TEST(ToGrey, RefusesMismatchedSizesAndShortRows) {
    std::vector<uint8_t> bits(3 * 4 * 2, 0);
    auto grey = makeRaster(4, 2, 7);
    ASSERT_TRUE(grey);
    // Rows of 11 bytes cannot hold four pixels.
    EXPECT_EQ(toGrey({bits.data(), 22, 4, 2}, *grey).code(), platform::kErrorInvalidParameter);
    EXPECT_EQ(toGrey({bits.data(), bits.size(), 3, 2}, *grey).code(),
              platform::kErrorInvalidParameter);
    EXPECT_EQ(grey->row(0)[0], 7);
    auto empty = makeRaster(0, 0, 0);
    EXPECT_TRUE(toGrey({nullptr, 0, 0, 0}, *empty));
}

TEST(ToGrey, OverTheSurfaceGivesTheSamePageInTheSurfacesBytes) {
    // Rows of 5 pixels at a distance of 16 bytes, as the engine aligns them; the grey rows are 8.
    std::vector<uint8_t> bits(16 * 7);
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 37 + (i >> 3));
    const std::vector<uint8_t> original = bits;
    auto expected = makeRaster(5, 7, 0);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(toGrey({bits.data(), bits.size(), 5, 7}, *expected));

    auto grey = greyOverSurface({bits.data(), bits.size(), 5, 7});
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixels.get(), bits.data());
    EXPECT_EQ(grey->stride, 8);
    EXPECT_EQ(pixelsOf(*grey), pixelsOf(*expected));
    EXPECT_EQ(test::fillerOf(*grey), test::fillerOf(*expected));
    grey.reset();  // borrowed: the surface's bytes are not freed
    EXPECT_EQ(bits.size(), 16u * 7);

    // Rows of one pixel packed at 3 bytes have no room for a grey row of 4.
    bits = original;
    EXPECT_FALSE(greyOverSurface({bits.data(), 3 * 7, 1, 7}));
    EXPECT_EQ(bits, original);
}

TEST(MirrorPage, PortraitReversesPixelsAndKeepsFiller) {
    auto r = rasterOf({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}, 200);
    r.row(0)[5] = 11;  // filler bytes that must not move
    mirrorPage(r, 1);
    EXPECT_EQ(pixelsOf(r), (Rows{{5, 4, 3, 2, 1}, {10, 9, 8, 7, 6}}));
    EXPECT_EQ(test::fillerOf(r), (std::vector<uint8_t>{11, 200, 200, 200, 200, 200}));
}

TEST(MirrorPage, LandscapeExchangesWholeRows) {
    auto r = rasterOf({{1, 2}, {3, 4}, {5, 6}});
    mirrorPage(r, 2);
    EXPECT_EQ(pixelsOf(r), (Rows{{5, 6}, {3, 4}, {1, 2}}));
    auto single = rasterOf({{9}});
    mirrorPage(single, 2);
    mirrorPage(single, 1);
    EXPECT_EQ(pixelsOf(single), (Rows{{9}}));
}

TEST(InvertPage, EveryPixelOfEveryRowAndNoFiller) {
    auto r = rasterOf({{0, 255, 7}, {255, 255, 0}, {0, 0, 128}}, 255);
    invertPage(r);
    EXPECT_EQ(pixelsOf(r), (Rows{{255, 0, 248}, {0, 0, 255}, {255, 255, 127}}));
    EXPECT_EQ(test::fillerOf(r), (std::vector<uint8_t>{255, 255, 255}));
}

}  // namespace
}  // namespace vem
