/*
 * Decodes pictures built by the picture_files helpers, in PNG, JPEG, GIF, BMP and PNM, into RGB,
 * BGR and grey layouts. Each result is compared pixel by pixel with the samples the picture was
 * built from. The same pictures are then cut at every length and must be refused as truncated.
 * Other tests cover limits on width, height, pixel count and file size, headers that claim huge
 * sizes over small files, damaged or foreign data, stored reproducer files, and readPictureFile.
 * messageOf turns each decode into one string, so the cases compare messages.
 */
#include "pictures/picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/render/imaging/picture_files.h"

namespace vem::pictures {
namespace {

using test::Bytes;

// Limits in the order width, height, pixel count, file bytes, as the cases in
// SizesBeyondTheLimitsAreRefusedBeforeDecoding show: 65535 by 65535, 2^26 pixels, 512 MiB.
constexpr PictureLimits kGenerous{65535, 65535, uint64_t(1) << 26, uint64_t(512) << 20};

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes fileBytes(const std::string& name) {
    // A missing file gives an empty result, which Reproducers checks before decoding.
    std::ifstream in(std::string(VEM_PICTURE_REPRO_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A w x h picture whose pixel (x, y) is red x * 20, green y * 20, blue 99.
Bytes gradient(int w, int h) {
    Bytes rgb;
    for (int y = 0; y < h; ++y) {
        // Samples are cut to a byte, so a column or row of 13 or more would wrap; the gradients
        // here stay at 9 or less.
        for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), {uint8_t(x * 20), uint8_t(y * 20), 99});
    }
    return rgb;
}

Bytes solid(int w, int h, std::initializer_list<uint8_t> pixel) {
    Bytes out;
    for (int i = 0; i < w * h; ++i) out.insert(out.end(), pixel);
    return out;
}

uint8_t luma(const uint8_t* rgb) {
    // Integer weights per thousand, with 500 added to round to nearest: {200, 100, 50} gives
    // (59800 + 58700 + 5700 + 500) / 1000 = 124.
    return uint8_t((rgb[0] * 299u + rgb[1] * 587u + rgb[2] * 114u + 500u) / 1000u);
}

std::string messageOf(std::span<const uint8_t> bytes, const PictureLimits& limits = kGenerous) {
    DecodedPicture p;
    const Status s = decodePicture(bytes, limits, PixelLayout::Rgb, p);
    // A failed decode must leave no pixels behind. Success is reported as decoded, so callers
    // compare one string.
    EXPECT_TRUE(p.pixels.empty() || s.ok());
    return s.ok() ? "decoded" : s.message();
}

// mayLose bounds the cut test: it never tries cuts that keep all but the last mayLose bytes, since
// such files may still decode.
struct Good {
    const char* name;
    Bytes bytes;
    uint32_t width, height;
    Bytes rgb;            // expected red, green, blue per pixel
    int tolerance;        // per sample, for lossy formats
    std::size_t mayLose;  // trailing bytes (trailers, padding) the picture decodes without
};

std::vector<Good> goodPictures() {
    const Bytes grad = gradient(5, 3);
    const Bytes white = {255, 255, 255}, black = {0, 0, 0}, red = {255, 0, 0}, blue = {0, 0, 255};
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Bytes palette = {255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0};  // red, black, blue, green
    Bytes indices;  // 5 x 3, cycling through the palette
    // Index i % 4 makes neighbouring pixels differ, so a shifted row or column shows in the
    // comparison.
    for (int i = 0; i < 15; ++i) indices.push_back(uint8_t(i % 4));
    Bytes indexedRgb;
    for (uint8_t i : indices)
        indexedRgb.insert(indexedRgb.end(), &palette[3 * i], &palette[3 * i + 3]);
    Bytes tall;  // 3 x 10 for interlaced GIF rows
    // i / 3 % 4 gives each 3-pixel row one index, changing from row to row, so interlaced rows
    // placed in the wrong order differ.
    for (int i = 0; i < 30; ++i) tall.push_back(uint8_t(i / 3 % 4));
    Bytes tallRgb;
    for (uint8_t i : tall) tallRgb.insert(tallRgb.end(), &palette[3 * i], &palette[3 * i + 3]);
    const Bytes grad9 = gradient(9, 9);
    const Bytes p6 = join({text("P6\n# made by hand\n5 3\n255\n"), grad});

    // Transparent pixels are expected white: entry 1 of the 2-bit PNG and of the GIF. The PNG byte
    // 0x18 holds indices 0, 1, 2 from its high bits, and grey 0 at alpha 128 comes out near 127.
    // In P1 a 1 is black. P2's 5 of max 10 is 127.5, expected as 128. P4 starts each row on a new
    // byte: 0xA0 holds 101 and 0x40 holds 010.
    return {
        {"png rgb", test::pngOf(5, 3, grad), 5, 3, grad, 0, 12},
        {"png interlaced", test::pngFrom({9, 9, 8, 2, grad9, {}, {}, true}), 9, 9, grad9, 0, 12},
        {"png grey 16-bit",
         test::pngFrom({3, 1, 16, 0, {0, 0, 0x80, 0x80, 0xFF, 0xFF}, {}, {}, false}), 3, 1,
         join({black, {128, 128, 128}, white}), 0, 12},
        {"png palette 2-bit, entry 1 transparent",
         test::pngFrom({3, 1, 2, 3, {0x18}, {255, 0, 0, 0, 0, 0, 0, 0, 255}, {255, 0}, false}), 3,
         1, join({red, white, blue}), 0, 12},
        {"png grey and alpha", test::pngFrom({3, 1, 8, 4, {0, 255, 0, 0, 0, 128}, {}, {}, false}),
         3, 1, join({black, white, {127, 127, 127}}), 1, 12},
        {"jpeg rgb", test::jpegOf(16, 8, solid(16, 8, {200, 100, 50})), 16, 8,
         solid(16, 8, {200, 100, 50}), 4, 2},
        {"jpeg grey", test::jpegFrom(8, 8, Bytes(64, 77), {true, false, 95}), 8, 8,
         solid(8, 8, {77, 77, 77}), 2, 2},
        {"jpeg progressive",
         test::jpegFrom(16, 16, solid(16, 16, {20, 180, 90}), {false, true, 95}), 16, 16,
         solid(16, 16, {20, 180, 90}), 4, 2},
        {"gif", test::gifOf(5, 3, palette, indices), 5, 3, indexedRgb, 0, 1},
        {"gif transparent", test::gifOf(2, 1, palette, {0, 1}, 1), 2, 1, join({red, white}), 0, 1},
        {"gif interlaced", test::gifOf(3, 10, palette, tall, -1, true), 3, 10, tallRgb, 0, 1},
        {"bmp 24-bit", test::bmpOf(5, 3, grad), 5, 3, grad, 0, 1},
        {"bmp 1-bit top-down",
         test::bmpIndexed(5, 3, 1, {0, 0, 0, 255, 255, 255}, Bytes(15, 1), true), 5, 3,
         solid(5, 3, {255, 255, 255}), 0, 3},
        {"bmp 4-bit", test::bmpIndexed(5, 3, 4, palette, indices, false), 5, 3, indexedRgb, 0, 1},
        {"bmp 8-bit top-down", test::bmpIndexed(5, 3, 8, palette, indices, true), 5, 3, indexedRgb,
         0, 3},
        {"bmp 16-bit masks", test::bmpMasked(5, 3, 16, solid(5, 3, {255, 0, 255}), false), 5, 3,
         solid(5, 3, {255, 0, 255}), 0, 2},
        {"bmp 32-bit", test::bmpMasked(5, 3, 32, grad, true), 5, 3, grad, 0, 0},
        {"pnm P1", text("P1\n3 1\n1 0\n1\n"), 3, 1, join({black, white, black}), 0, 1},
        {"pnm P1 packed", text("P1 3 1 101"), 3, 1, join({black, white, black}), 0, 0},
        {"pnm P2 max 10", text("P2 3 1 10 0 5 10"), 3, 1, join({black, {128, 128, 128}, white}), 0,
         1},
        {"pnm P3", text("P3 2 1 255 255 0 0 0 0 255"), 2, 1, join({red, blue}), 0, 2},
        {"pnm P4", join({text("P4 3 2\n"), {0xA0, 0x40}}), 3, 2,
         join({black, white, black, white, black, white}), 0, 0},
        {"pnm P5 16-bit", join({text("P5 3 1 65535\n"), {0, 0, 0x80, 0x80, 0xFF, 0xFF}}), 3, 1,
         join({black, {128, 128, 128}, white}), 0, 0},
        {"pnm P6", p6, 5, 3, grad, 0, 0},
    };
}

TEST(DecodePicture, GoodPicturesOfEveryFormatInEveryLayout) {
    for (const Good& g : goodPictures()) {
        for (PixelLayout layout : {PixelLayout::Rgb, PixelLayout::Bgr, PixelLayout::Grey}) {
            DecodedPicture p;
            const Status s = decodePicture(g.bytes, kGenerous, layout, p);
            ASSERT_TRUE(s.ok()) << g.name << ": " << s.describe();
            ASSERT_EQ(p.width, g.width) << g.name;
            ASSERT_EQ(p.height, g.height) << g.name;
            // The buffer holds exactly height rows of rowBytes bytes.
            ASSERT_EQ(p.pixels.size(), p.rowBytes() * p.height) << g.name;
            for (std::size_t i = 0; i < std::size_t(g.width) * g.height; ++i) {
                const uint8_t* want = &g.rgb[3 * i];
                // BGR reverses the expected samples and grey uses luma, so all three layouts are
                // checked against the same RGB.
                const Bytes expected = layout == PixelLayout::Rgb ? Bytes{want[0], want[1], want[2]}
                                       : layout == PixelLayout::Bgr
                                           ? Bytes{want[2], want[1], want[0]}
                                           : Bytes{luma(want)};
                for (std::size_t c = 0; c < expected.size(); ++c) {
                    // Grey from a decoder's own conversion may round differently by one.
                    const int slack = g.tolerance + (layout == PixelLayout::Grey ? 1 : 0);
                    EXPECT_NEAR(p.pixels[i * expected.size() + c], expected[c], slack)
                        << g.name << " pixel " << i << " channel " << c;
                }
            }
        }
        PictureHeader h;
        // The header alone must give the same width and a known format.
        ASSERT_TRUE(readPictureHeader(g.bytes, kGenerous, h).ok()) << g.name;
        EXPECT_EQ(h.width, g.width) << g.name;
        EXPECT_NE(h.format, PictureFormat::Unknown) << g.name;
    }
}

TEST(DecodePicture, EveryCutIntoThePixelsIsRefusedAsTruncated) {
    for (const Good& g : goodPictures()) {
        // Cuts run from length 0 up to size - mayLose - 1, each through messageOf with the
        // generous limits.
        for (std::size_t n = 0; n + g.mayLose < g.bytes.size(); ++n) {
            const std::string m = messageOf({g.bytes.data(), n});
            // Eight bytes cover the longest signature here, PNG's; shorter cuts need only fail,
            // with any message.
            if (n >= 8) {  // past every signature
                EXPECT_NE(m.find("truncated"), std::string::npos)
                    << g.name << " cut at " << n << ": " << m;
            } else {
                EXPECT_NE(m, "decoded") << g.name << " cut at " << n;
            }
        }
    }
}

TEST(DecodePicture, SizesBeyondTheLimitsAreRefusedBeforeDecoding) {
    // 11 x 10 pictures against limits just large enough and each limit one short.
    const Bytes rgb = solid(11, 10, {1, 2, 3});
    Bytes idx(110, 0);
    const Bytes pictures[] = {
        test::pngOf(11, 10, rgb),
        test::jpegOf(11, 10, rgb),
        test::gifOf(11, 10, {0, 0, 0, 255, 255, 255}, idx),
        test::bmpOf(11, 10, rgb),
        [&] {
            Bytes p = text("P6 11 10 255\n");
            p.insert(p.end(), rgb.begin(), rgb.end());
            return p;
        }(),
    };
    // 11 x 10 is 110 pixels. The first case matches width, height and count exactly, the next
    // three each fall short by one, and the last allows only 40 file bytes.
    const struct {
        PictureLimits limits;
        bool accepted;
    } cases[] = {
        {{11, 10, 110, 1 << 20}, true},   {{10, 100, 1000, 1 << 20}, false},
        {{100, 9, 1000, 1 << 20}, false}, {{100, 100, 109, 1 << 20}, false},
        {{100, 100, 1000, 40}, false},  // the file itself
    };
    for (const Bytes& file : pictures) {
        for (const auto& c : cases) {
            const std::string m = messageOf(file, c.limits);
            EXPECT_EQ(m == "decoded", c.accepted) << m;
            if (!c.accepted) {
                // Every refusal, file size included, is reported as too large.
                EXPECT_NE(m.find("too large"), std::string::npos) << m;
            }
        }
    }
}

TEST(DecodePicture, HugeHeadersOverTinyFilesAreRefusedAtOnce) {
    Bytes png = test::bilevelPng(8, 8);
    // Offset 16 is the first byte of the PNG header's width. The check sum covers the chunk type
    // and data, bytes 12 to 28, and is stored big-endian at 29 to 32.
    png[16] = 0x7F;  // width 2^31 - 8, with the header's check sum made to match
    const uLong sum = crc32(0, &png[12], 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(sum >> (24 - 8 * i));
    Bytes bmp = test::bmpOf(2, 2, solid(2, 2, {0, 0, 0}));
    const int32_t huge = 100000;
    // Offsets 18 and 22 hold a BMP's width and height, written by memcpy in the machine's byte
    // order.
    std::memcpy(&bmp[18], &huge, 4);
    std::memcpy(&bmp[22], &huge, 4);
    Bytes gif = test::blackPixelGif();
    // Bytes 6 to 9 are the GIF screen width and height.
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // screen 65535 x 65535
    Bytes jpeg = test::jpegOf(8, 8, solid(8, 8, {0, 0, 0}));
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // frame header: 60000 x 60000
            // Height and width in the frame header are big-endian; 0xEA then 0x60 gives 60000.
            jpeg[i + 5] = jpeg[i + 7] = 0xEA;
            jpeg[i + 6] = jpeg[i + 8] = 0x60;
            break;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    // The last width fits no integer type and must still be reported as too large, not as damaged.
    for (const Bytes& file : {png, bmp, gif, jpeg, text("P5 65535 65535 255\n"),
                              text("P6 999999999999999999999999 1 255\n")}) {
        const std::string m = messageOf(file);
        EXPECT_NE(m.find("too large"), std::string::npos) << m;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(DecodePicture, DamagedAndForeignFilesAreRefused) {
    Bytes badPalette = test::bmpIndexed(2, 1, 8, {0, 0, 0}, {0, 0}, false);
    // Byte 30 is the BMP compression field; 1 marks run-length data.
    badPalette[30] = 1;  // run-length compressed
    // A PNM maximum must lie between 1 and 65535, so both 0 and 65536 are damaged. The GIF case is
    // a header and screen followed directly by the trailer byte 0x3B, with no image between.
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "not a picture"},
        {"text", text("hello"), "not a picture"},
        {"pnm sample above max", text("P2 1 1 10 11"), "damaged"},
        {"pnm max 0", text("P5 1 1 0\n\x01"), "damaged"},
        {"pnm max 65536", text("P5 1 1 65536\n\x01"), "damaged"},
        {"pnm letters", text("P3 1 1 255 a b c"), "damaged"},
        {"bmp compressed", badPalette, "of a kind not read"},
        {"gif without image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, "damaged"},
    };
    for (const auto& c : cases) {
        const std::string m = messageOf(c.bytes);
        EXPECT_NE(m.find(c.message), std::string::npos) << c.name << ": " << m;
    }
}

// Files that broke the decoder used before.
TEST(DecodePicture, Reproducers) {
    const struct {
        const char* file;
        const char* message;
    } refused[] = {
        {"jpeg-dht-4080-codes.jpg", "damaged"},
        {"fuzz-watermark-crash-f1603e7c.jpg", "damaged"},
        {"pnm-p6-99999999999x1.ppm", "too large"},
        {"bmp-8192x8192-trunc.bmp", "truncated"},
        {"pnm-p6-8192x8192-trunc.ppm", "truncated"},
        {"jpeg-8192x8192-nodata.jpg", "damaged"},  // ends after the frame header
    };
    for (const auto& r : refused) {
        const Bytes bytes = fileBytes(r.file);
        ASSERT_FALSE(bytes.empty()) << r.file;
        // Each stored file must be refused with its own message.
        const std::string m = messageOf(bytes);
        EXPECT_NE(m.find(r.message), std::string::npos) << r.file << ": " << m;
    }
    // Valid 16-bit grey maps: every sample scaled to 8 bits, which is its high byte give or take
    // one, and the last row read too.
    for (const char* name : {"pgm-16bit-4x4.pgm", "pgm-16bit-256x256.pgm"}) {
        const Bytes bytes = fileBytes(name);
        DecodedPicture p;
        ASSERT_TRUE(decodePicture(bytes, kGenerous, PixelLayout::Grey, p).ok()) << name;
        const std::size_t samples = std::size_t(p.width) * p.height;
        // Guards the pointer below. The samples are the last 2 * samples bytes, two per sample
        // with the high byte first, so data[2 * i] is each sample's high byte.
        ASSERT_GE(bytes.size(), 2 * samples);
        const uint8_t* data = bytes.data() + bytes.size() - 2 * samples;
        for (std::size_t i = 0; i < samples; ++i) {
            ASSERT_NEAR(p.pixels[i], data[2 * i], 1) << name << " sample " << i;
        }
    }
}

TEST(ReadPictureFile, RefusesMissingAndOversizedFiles) {
    test::TempFolder dir;
    const auto file = dir.write("a.ppm", text("P5 1 1 255\n\x80"));
    Bytes bytes;
    EXPECT_TRUE(readPictureFile(file, kGenerous, bytes).ok());
    EXPECT_EQ(bytes.size(), 12u);
    // The file is 12 bytes, an 11-byte header and one sample, so a limit of 11 file bytes refuses
    // it and leaves bytes empty.
    const Status big = readPictureFile(file, {1, 1, 1, 11}, bytes);
    EXPECT_NE(big.message().find("too large"), std::string::npos) << big.message();
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(readPictureFile(dir.path() / "missing.png", kGenerous, bytes).ok());
}

}  // namespace
}  // namespace vem::pictures
