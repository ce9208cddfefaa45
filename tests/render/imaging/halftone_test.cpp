#include "render/imaging/halftone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "raster_fixtures.h"

namespace vem {
namespace {

using test::pixelsOf;
using test::rasterOf;
using test::Rows;

// The error diffusion kernels as published, written out independently of the library, and a
// plain in-place implementation of the stage's arithmetic with explicit bounds checks.
struct RefTap {
    int dx, dy, weight;
};
struct RefKernel {
    uint32_t ditherMethod;
    int divisor;
    std::vector<RefTap> taps;
};

const RefKernel kKernels[] = {
    {0, 16, {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}},
    {2, 32, {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}},
    {3,
     42,
     {{1, 0, 8},
      {2, 0, 4},
      {-2, 1, 2},
      {-1, 1, 4},
      {0, 1, 8},
      {1, 1, 4},
      {2, 1, 2},
      {-2, 2, 1},
      {-1, 2, 2},
      {0, 2, 4},
      {1, 2, 2},
      {2, 2, 1}}},
    {4,
     48,
     {{1, 0, 7},
      {2, 0, 5},
      {-2, 1, 3},
      {-1, 1, 5},
      {0, 1, 7},
      {1, 1, 5},
      {2, 1, 3},
      {-2, 2, 1},
      {-1, 2, 3},
      {0, 2, 5},
      {1, 2, 3},
      {2, 2, 1}}},
    {5,
     32,
     {{1, 0, 5},
      {2, 0, 3},
      {-2, 1, 2},
      {-1, 1, 4},
      {0, 1, 5},
      {1, 1, 4},
      {2, 1, 2},
      {-1, 2, 2},
      {0, 2, 3},
      {1, 2, 2}}},
    {6,
     200,
     {{2, 0, 32},
      {-3, 1, 12},
      {-1, 1, 26},
      {1, 1, 30},
      {3, 1, 16},
      {-2, 2, 12},
      {0, 2, 26},
      {2, 2, 12},
      {-3, 3, 5},
      {-1, 3, 12},
      {1, 3, 12},
      {3, 3, 5}}},
};

Rows plainDiffusion(Rows px, const RefKernel& k) {
    const int h = static_cast<int>(px.size());
    const int w = h ? static_cast<int>(px[0].size()) : 0;
    for (int y = h - 1; y >= 0; --y) {  // bottom row first; "next" rows lie above
        for (int x = 0; x < w; ++x) {
            const int v = px[y][x];
            const int error = v > 128 ? v - 255 : v;
            px[y][x] = v > 128 ? 255 : 0;
            for (const RefTap& t : k.taps) {
                const int ty = y - t.dy, tx = x + t.dx;
                if (ty < 0 || tx < 0 || tx >= w) continue;
                px[ty][tx] = static_cast<uint8_t>(
                    std::clamp(px[ty][tx] + error * t.weight / k.divisor, 0, 255));
            }
        }
    }
    return px;
}

// A receipt in small: rows of black and white only, rows that turn grey part of the way along,
// lone grey pixels whose error lands in black and white rows, and grey near both edges.
PageRaster receiptLikeRaster(int32_t width, int32_t height, uint32_t seed) {
    Rows rows(height, std::vector<uint8_t>(width, 255));
    for (int32_t y = 0; y < height; ++y) {
        seed = seed * 1103515245u + 12345u;
        const int32_t from = int32_t(seed >> 8) % (width + 1);
        for (int32_t x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t r = seed >> 16;
            switch (y % 4) {
                case 0:  // black and white only
                    rows[y][x] = r % 5 == 0 ? 0 : 255;
                    break;
                case 1:  // grey from a column on
                    rows[y][x] = x < from ? (r % 3 == 0 ? 0 : 255) : uint8_t(r);
                    break;
                case 2:  // a lone grey pixel
                    rows[y][x] = x == from ? uint8_t(r % 200 + 20) : 255;
                    break;
                default:  // near black and near white
                    rows[y][x] = uint8_t(r % 2 ? r % 3 : 255 - r % 3);
            }
        }
    }
    return test::rasterOf(rows);
}

TEST(ErrorDiffusion, EveryKernelMatchesThePlainImplementation) {
    const int sizes[][2] = {{1, 1}, {1, 9}, {2, 5}, {3, 3}, {4, 4}, {7, 1}, {13, 9}, {64, 33}};
    for (const RefKernel& k : kKernels) {
        for (const auto& size : sizes) {
            for (uint32_t seed = 1; seed <= 6; ++seed) {
                auto page = seed <= 3 ? test::randomRaster(size[0], size[1], seed)
                                      : receiptLikeRaster(size[0], size[1], seed);
                const Rows expected = plainDiffusion(pixelsOf(page), k);
                ASSERT_TRUE(halftonePage(page, k.ditherMethod, 1));
                ASSERT_EQ(pixelsOf(page), expected)
                    << "method " << k.ditherMethod << " size " << size[0] << "x" << size[1]
                    << " page " << seed;
            }
        }
    }
}

TEST(ErrorDiffusion, StartsAtTheBottomRowAndKeepsAColumnToItself) {
    // Bottom-up: 200 turns white and pushes -55 x 5 / 16 = -17 upwards, so 100 becomes 83
    // (black) and passes 83 x 5 / 16 = 25 to the top pixel, which stays black. Taken from the
    // top instead, the middle pixel would turn white.
    auto column = rasterOf({{100}, {100}, {200}});
    ASSERT_TRUE(halftonePage(column, 0, 1));
    EXPECT_EQ(pixelsOf(column), (Rows{{0}, {0}, {255}}));
}

TEST(Halftone, EveryMethodKeepsUniformPagesAndLeavesOnlyBlackAndWhite) {
    for (uint32_t method = 0; method <= 12; ++method) {
        for (int factor : {1, 2}) {
            auto white = test::uniformRaster(37, 21, 255);
            auto black = test::uniformRaster(37, 21, 0);
            auto noise = test::randomRaster(37, 21, method + 1);
            ASSERT_TRUE(halftonePage(white, method, factor));
            ASSERT_TRUE(halftonePage(black, method, factor));
            ASSERT_TRUE(halftonePage(noise, method, factor));
            EXPECT_EQ(pixelsOf(white), pixelsOf(test::uniformRaster(37 / factor, 21 / factor, 255)))
                << "method " << method << " factor " << factor;
            EXPECT_EQ(pixelsOf(black), pixelsOf(test::uniformRaster(37 / factor, 21 / factor, 0)))
                << "method " << method << " factor " << factor;
            EXPECT_TRUE(test::onlyBlackAndWhite(noise)) << "method " << method;
            const auto filler = test::fillerOf(noise);
            EXPECT_TRUE(
                std::all_of(filler.begin(), filler.end(), [](uint8_t b) { return b == 0; }));
        }
    }
}

TEST(Halftone, MethodValuesMapAsTheTableSays) {
    const auto page = test::randomRaster(29, 17, 7);
    auto result = [&](uint32_t method) {
        auto p = test::copyOf(page);
        EXPECT_TRUE(halftonePage(p, method, 1));
        return pixelsOf(p);
    };
    EXPECT_EQ(result(12), result(8));
    EXPECT_EQ(result(1000), result(8));
    EXPECT_EQ(result(9), result(0));
    EXPECT_NE(result(7), result(8));
    auto edge = rasterOf({{128, 129, 0, 255}});
    ASSERT_TRUE(halftonePage(edge, 8, 1));
    EXPECT_EQ(pixelsOf(edge), (Rows{{0, 255, 0, 255}}));
}

TEST(Halftone, BayerMatrixIsAnchoredAtTheBottomLeft) {
    // Value 1 is above only the threshold 0, the matrix's first entry, which repeats every four
    // rows counted from the bottom: rows 5 and 1 of six (from the top it would be 0 and 4).
    auto faint = test::uniformRaster(4, 6, 1);
    ASSERT_TRUE(halftonePage(faint, 7, 1));
    Rows expected(6, std::vector<uint8_t>(4, 0));
    expected[5][0] = expected[1][0] = 255;
    EXPECT_EQ(pixelsOf(faint), expected);
    // Half grey: 8 of the 16 thresholds (0..112) lie below 128.
    auto half = test::uniformRaster(4, 4, 128);
    ASSERT_TRUE(halftonePage(half, 7, 1));
    int white = 0;
    for (const auto& row : pixelsOf(half))
        white += static_cast<int>(std::count(row.begin(), row.end(), 255));
    EXPECT_EQ(white, 8);
}

// The adaptive threshold the long way: full 256-level scans for every box, every pixel's
// threshold from the four box centres around it (boxes counted from the bottom-left).
int plainOtsu(const std::vector<uint64_t>& counts, int none) {
    double total = 0, sum = 0;
    for (int v = 0; v < 256; ++v) {
        total += static_cast<double>(counts[v]);
        sum += static_cast<double>(counts[v]) * v;
    }
    double n0 = 0, s0 = 0, best = -1;
    int threshold = none;
    for (int t = 0; t < 255; ++t) {
        n0 += static_cast<double>(counts[t]);
        s0 += static_cast<double>(counts[t]) * t;
        if (n0 == 0 || n0 == total) continue;
        const double d = s0 * total - sum * n0;
        const double between = d * d / (n0 * (total - n0));
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

Rows plainAdaptive(const Rows& px) {
    const int h = static_cast<int>(px.size()), w = static_cast<int>(px[0].size());
    auto at = [&](int x, int ky) { return px[h - 1 - ky][x]; };
    std::vector<uint64_t> all(256);
    for (const auto& row : px) {
        for (uint8_t v : row) ++all[v];
    }
    const int global = plainOtsu(all, 128);
    const int bw = (w + 7) / 8, bh = (h + 7) / 8;
    std::vector<std::vector<int>> t2(bh, std::vector<int>(bw));
    for (int j = 0; j < bh; ++j) {
        for (int i = 0; i < bw; ++i) {
            std::vector<uint64_t> counts(256);
            for (int ky = 8 * j; ky < std::min(8 * j + 8, h); ++ky) {
                for (int x = 8 * i; x < std::min(8 * i + 8, w); ++x) ++counts[at(x, ky)];
            }
            t2[j][i] = plainOtsu(counts, global) + global;
        }
    }
    auto blend = [](int pixel, int boxes) {
        const int pos = 2 * pixel - 7;  // half pixels from the first box centre
        std::pair<int, int> b{pos > 0 ? pos / 16 : 0, pos > 0 ? pos % 16 : 0};
        if (b.first >= boxes - 1) b = {boxes - 1, 0};
        return b;
    };
    Rows out(h, std::vector<uint8_t>(w));
    for (int ky = 0; ky < h; ++ky) {
        const auto [j, fy] = blend(ky, bh);
        for (int x = 0; x < w; ++x) {
            const auto [i, fx] = blend(x, bw);
            const int j1 = std::min(j + 1, bh - 1), i1 = std::min(i + 1, bw - 1);
            const int t = t2[j][i] * (16 - fx) * (16 - fy) + t2[j][i1] * fx * (16 - fy) +
                          t2[j1][i] * (16 - fx) * fy + t2[j1][i1] * fx * fy;
            out[h - 1 - ky][x] = 512 * at(x, ky) > t ? 255 : 0;
        }
    }
    return out;
}

TEST(AdaptiveThreshold, MatchesThePlainImplementation) {
    const int sizes[][2] = {{1, 1}, {5, 3}, {8, 8}, {9, 17}, {40, 23}, {64, 64}};
    for (const auto& size : sizes) {
        for (int levels : {2, 5, 256}) {
            auto page = test::randomRaster(size[0], size[1], static_cast<uint32_t>(levels), levels);
            // A uniform band, so that boxes with one value occur as well.
            for (int y = 0; y < std::min(size[1], 9); ++y)
                std::fill(page.row(y), page.row(y) + size[0], 200);
            const Rows expected = plainAdaptive(pixelsOf(page));
            ASSERT_TRUE(halftonePage(page, 1, 1));
            EXPECT_EQ(pixelsOf(page), expected)
                << size[0] << "x" << size[1] << " levels " << levels;
        }
    }
}

TEST(AdaptiveThreshold, KeepsBlackAndWhitePagesAsTheyAre) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        auto page = test::randomRaster(45, 31, seed, 2);
        const Rows before = pixelsOf(page);
        ASSERT_TRUE(halftonePage(page, 1, 1));
        EXPECT_EQ(pixelsOf(page), before);
    }
}

TEST(AdaptiveThreshold, FindsFaintMarksOnADarkBackground) {
    // Bottom half: marks of 30 on 60 in every box; top half: 200 and 230. A fixed threshold
    // turns the whole bottom half black; the blended box threshold (30 + 60) / 2 keeps the
    // marks apart. Rows near the middle mix both halves' thresholds and are not checked.
    Rows rows(32, std::vector<uint8_t>(32));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool mark = (x + y) % 3 == 0;
            rows[y][x] = y < 16 ? (mark ? 200 : 230) : (mark ? 30 : 60);
        }
    }
    auto page = rasterOf(rows);
    ASSERT_TRUE(halftonePage(page, 1, 1));
    for (int y = 20; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(page.row(y)[x], rows[y][x] == 30 ? 0 : 255) << x << "," << y;
        }
    }
}

TEST(Reduction, SizesAndTheRuleForHalfWhiteBlocks) {
    auto big = test::uniformRaster(1151, 801, 255);
    ASSERT_TRUE(halftonePage(big, 8, 2));
    EXPECT_EQ(big.width, 575);
    EXPECT_EQ(big.height, 400);
    EXPECT_EQ(big.stride, 576);

    // Blocks of 2 x 2 anchored at the bottom-left: the top row and the last column are dropped.
    auto page = rasterOf({
        {0, 0, 0, 0, 0, 0, 0},              // dropped (height 5 is odd)
        {255, 255, 255, 0, 255, 255, 255},  // 4 white | 1 white | 3 white
        {255, 255, 0, 0, 255, 0, 255},
        {255, 0, 0, 0, 0, 255, 0},  // 2 white (tie) | 0 white | 2 white (tie)
        {0, 255, 0, 0, 255, 0, 0},
    });
    ASSERT_TRUE(reducePage(page, 2));
    EXPECT_EQ(pixelsOf(page), (Rows{{255, 0, 255}, {0, 0, 0}}));
    EXPECT_EQ(test::fillerOf(page), (std::vector<uint8_t>{0, 0}));
}

// Blocks anchored at the bottom-left; white when more than half the block's value is there.
Rows plainReduce(const Rows& px, int f) {
    const int h = static_cast<int>(px.size()), w = static_cast<int>(px[0].size());
    Rows out(h / f, std::vector<uint8_t>(w / f));
    for (int ty = 0; ty < h / f; ++ty) {
        for (int tx = 0; tx < w / f; ++tx) {
            int sum = 0;
            for (int dy = 0; dy < f; ++dy) {
                for (int dx = 0; dx < f; ++dx) sum += px[h % f + ty * f + dy][tx * f + dx];
            }
            out[ty][tx] = 2 * sum > 255 * f * f ? 255 : 0;
        }
    }
    return out;
}

TEST(Reduction, EveryFactorMatchesThePlainImplementation) {
    for (int f = 1; f <= 4; ++f) {
        for (int levels : {2, 256}) {
            auto page = test::randomRaster(23, 18, static_cast<uint32_t>(f * levels), levels);
            const Rows expected = plainReduce(pixelsOf(page), f);
            ASSERT_TRUE(reducePage(page, f));
            EXPECT_EQ(pixelsOf(page), expected) << "factor " << f << " levels " << levels;
        }
    }
}

TEST(Halftone, BadFactorsAndMissingMemoryLeaveThePage) {
    auto page = test::randomRaster(16, 8, 3);
    const Rows before = pixelsOf(page);
    EXPECT_EQ(halftonePage(page, 0, 0).code(), platform::kErrorInvalidParameter);
    {
        ScopedRasterLimit limit(8);  // the 8 x 4 result needs 32 bytes
        EXPECT_EQ(halftonePage(page, 0, 2).code(), platform::kErrorNotEnoughMemory);
    }
    EXPECT_EQ(pixelsOf(page), before);
    auto empty = test::uniformRaster(0, 0, 0);
    EXPECT_TRUE(halftonePage(empty, 1, 2));
    auto tiny = test::uniformRaster(1, 1, 200);
    ASSERT_TRUE(halftonePage(tiny, 3, 2));
    EXPECT_EQ(tiny.width, 0);
    EXPECT_EQ(tiny.height, 0);
}

}  // namespace
}  // namespace vem
