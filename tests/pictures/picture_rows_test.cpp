// Binary PNM pictures of byte samples take a path of their own (whole rows change layout, and
// files are read a block of rows at a time); every other PNM keeps the sample-by-sample path.
// Both must give the same pixels as the text form of the same samples, which is always read
// sample by sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pictures/picture.h"
#include "tests/render/imaging/picture_files.h"

namespace vem::pictures {
namespace {

using test::Bytes;

constexpr PictureLimits kGenerous{65535, 65535, uint64_t(1) << 26, uint64_t(512) << 20};
constexpr PixelLayout kLayouts[] = {PixelLayout::Rgb, PixelLayout::Bgr, PixelLayout::Grey};

struct Samples {
    const char* name;
    int channels;
    uint32_t width, height, maxValue;
    std::string comment;  // in the header
};

// Samples that reach 0 and maxValue and vary from one channel and pixel to the next.
std::vector<uint32_t> samplesOf(const Samples& s) {
    std::vector<uint32_t> v(std::size_t(s.width) * s.height * s.channels);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = uint32_t(i * 7919 % (s.maxValue + 1));
    if (v.size() > 1) v[1] = s.maxValue;
    return v;
}

Bytes header(const Samples& s, bool text) {
    const char type = char('0' + (s.channels == 3 ? 3 : 2) + (text ? 0 : 3));
    const std::string h = std::string("P") + type + "\n" + s.comment + std::to_string(s.width) +
                          " " + std::to_string(s.height) + "\n" + std::to_string(s.maxValue) + "\n";
    return Bytes(h.begin(), h.end());
}

Bytes binaryFile(const Samples& s) {
    Bytes out = header(s, false);
    for (uint32_t v : samplesOf(s)) {
        if (s.maxValue > 255) out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    }
    return out;
}

Bytes textFile(const Samples& s) {
    Bytes out = header(s, true);
    for (uint32_t v : samplesOf(s)) {
        const std::string n = std::to_string(v) + " ";
        out.insert(out.end(), n.begin(), n.end());
    }
    return out;
}

const std::vector<Samples>& cases() {
    static const std::vector<Samples> all = {
        {"grey 255", 1, 7, 5, 255, ""},
        {"colour 255", 3, 7, 5, 255, "# made by hand\n"},
        {"grey 200", 1, 7, 5, 200, ""},
        {"colour 100", 3, 5, 3, 100, ""},
        {"grey 1000 (two bytes)", 1, 6, 4, 1000, ""},
        {"colour 65535", 3, 5, 3, 65535, ""},
        // Rows of 3000 bytes: blocks of the file end inside rows.
        {"colour 255, wider than a block holds whole", 3, 1000, 200, 255, ""},
    };
    return all;
}

DecodedPicture decoded(const Bytes& bytes, PixelLayout layout) {
    DecodedPicture p;
    const Status s = decodePicture(bytes, kGenerous, layout, p);
    EXPECT_TRUE(s.ok()) << s.describe();
    return p;
}

TEST(BinaryPnm, EveryPathGivesThePixelsOfTheTextForm) {
    test::TempFolder dir;
    for (const Samples& c : cases()) {
        const auto file = dir.write("p.pnm", binaryFile(c));
        for (PixelLayout layout : kLayouts) {
            const DecodedPicture want = decoded(textFile(c), layout);
            ASSERT_EQ(want.width, c.width) << c.name;
            EXPECT_EQ(decoded(binaryFile(c), layout).pixels, want.pixels) << c.name;
            DecodedPicture fromFile;
            ASSERT_TRUE(decodePictureFile(file, kGenerous, layout, fromFile).ok()) << c.name;
            EXPECT_EQ(fromFile.pixels, want.pixels) << c.name;
        }
    }
}

TEST(PictureRows, OpensOnlyBinaryPicturesOfByteSamples) {
    test::TempFolder dir;
    for (const Samples& c : cases()) {
        const bool byRows = c.maxValue == 255;
        EXPECT_EQ(PictureRows::open(dir.write("b.pnm", binaryFile(c)), kGenerous) != nullptr,
                  byRows)
            << c.name;
        EXPECT_EQ(PictureRows::open(dir.write("t.pnm", textFile(c)), kGenerous), nullptr) << c.name;
    }
    Bytes shortFile = binaryFile(cases()[1]);
    shortFile.pop_back();
    const Bytes bitmap = {'P', '4', ' ', '8', ' ', '1', '\n', 0xA5};
    for (const auto& [name, bytes] :
         std::vector<std::pair<const char*, Bytes>>{{"short.ppm", shortFile},
                                                    {"bitmap.pbm", bitmap},
                                                    {"png.png", test::pngOf(1, 1, {1, 2, 3})}}) {
        EXPECT_EQ(PictureRows::open(dir.write(name, bytes), kGenerous), nullptr) << name;
    }
    EXPECT_EQ(PictureRows::open(dir.write("big.ppm", binaryFile(cases()[1])), {6, 5, 30, 1 << 20}),
              nullptr);
    EXPECT_EQ(PictureRows::open(dir.path() / "missing.ppm", kGenerous), nullptr);
    EXPECT_EQ(PictureRows::open(dir.path(), kGenerous), nullptr);
}

TEST(PictureRows, ReadsAWindowOfRowsAndColumnsInPlace) {
    test::TempFolder dir;
    const Samples& c = cases().back();
    const DecodedPicture whole = decoded(binaryFile(c), PixelLayout::Bgr);
    auto rows = PictureRows::open(dir.write("w.ppm", binaryFile(c)), kGenerous);
    ASSERT_NE(rows, nullptr);
    // Rows 3 to 102, columns 10 to 509, into a surface with room to spare on each row.
    constexpr std::ptrdiff_t stride = 1600;
    Bytes out(100 * stride, 0xEE);
    ASSERT_TRUE(rows->skip(3).ok());
    ASSERT_TRUE(rows->read(100, 10, 500, PixelLayout::Bgr, out.data(), stride).ok());
    for (uint32_t y = 0; y < 100; ++y) {
        const uint8_t* want = whole.row(y + 3) + 30;
        ASSERT_TRUE(std::equal(want, want + 1500, out.begin() + y * stride)) << "row " << y;
        ASSERT_EQ(out[y * stride + 1500], 0xEE) << "row " << y;
    }
    EXPECT_FALSE(rows->read(1, 999, 2, PixelLayout::Bgr, out.data(), stride).ok());
    // Beyond the last row, as when the file came up short after it was opened.
    ASSERT_TRUE(rows->skip(97).ok());
    const Status past = rows->read(1, 0, 10, PixelLayout::Bgr, out.data(), stride);
    EXPECT_NE(past.message().find("truncated"), std::string::npos) << past.message();
}

TEST(PictureRows, AFileCutAfterItWasOpenedIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets no one cut a file a reader holds open";
#endif
    test::TempFolder dir;
    const Samples& c = cases().back();
    const auto file = dir.write("cut.ppm", binaryFile(c));
    auto rows = PictureRows::open(file, kGenerous);
    ASSERT_NE(rows, nullptr);
    std::filesystem::resize_file(file, 100 * 3000);
    Bytes out(3000 * 200);
    const Status s = rows->read(200, 0, 1000, PixelLayout::Rgb, out.data(), 3000);
    EXPECT_NE(s.message().find("truncated"), std::string::npos) << s.message();
}

}  // namespace
}  // namespace vem::pictures
