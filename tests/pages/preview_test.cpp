#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "tests/settings/settings_fixture.h"
#ifdef _WIN32
#include "ui/preview/gdiplus_canvas.h"
// GDI+ names COM types that the lean <windows.h> leaves out.
#include <objidl.h>
//
#include <gdiplus.h>
#else
#include "ui/preview/cairo_canvas.h"
#endif
#include "ui/preview/draw_objects.h"
#include "ui/preview/picture_previews.h"

namespace vem {
namespace {

// The same drawings are checked on the drawing library of each platform.
#ifdef _WIN32
using TestCanvas = GdiplusCanvas;

class GdiplusSession : public ::testing::Environment {
  public:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

  private:
    ULONG_PTR token_ = 0;
};
const auto* const kGdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusSession);

// Wine's GDI+ finds a font only when one is installed and mapped for it.
bool textCanBeDrawn() {
    Gdiplus::GpFontFamily* family = nullptr;
    if (Gdiplus::DllExports::GdipCreateFontFamilyFromName(L"Arial", nullptr, &family) !=
            Gdiplus::Ok &&
        Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(&family) != Gdiplus::Ok) {
        return false;
    }
    Gdiplus::DllExports::GdipDeleteFontFamily(family);
    return true;
}
#else
using TestCanvas = CairoCanvas;
bool textCanBeDrawn() {
    return true;
}
#endif

constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kBlack = 0xFF000000;
constexpr Argb kLiner = 0xFFC8C8C8;
constexpr Argb kBackground = 0xFFF0F0F0;

DeviceData printer58(int16_t alignment = 0) {
    DeviceData d = test::rasterPrinter();
    d.deviceWidth = 58000;
    d.paperAlignment = alignment;
    return d;
}

PaperStock label40x30() {
    PaperStock s = test::makeStock(u"L", 40000, 30000);
    s.stockFlags = kStockGapLabel;
    s.gapHeight = 3000;
    return s;
}

// The colours along one row from x0 to x1.
std::vector<Argb> rowColours(TestCanvas& c, int y, int x0, int x1) {
    std::vector<Argb> out;
    for (int x = x0; x < x1; ++x) out.push_back(c.pixel(x, y));
    return out;
}

TEST(DrawObjects, ThreeGapLabelsAtScale) {
    TestCanvas c(kStockPreviewWidth, kStockPreviewHeight);
    DrawObjects(c, label40x30(), printer58(), 0, 0, false, false);
    // 40 mm of 58 mm spans 99 of 144 pixels, centred: the label runs from about 48 to 148.
    EXPECT_EQ(c.pixel(10, 100), kBackground);
    EXPECT_EQ(c.pixel(60, 42), kWhite);  // inside the first label, clear of its text
    // Labels are 74 pixels long with 7-pixel gaps of liner between them: half a gap above the
    // first, two whole ones after it, and the third label runs out of the area.
    int gapRows = 0;
    for (int y = 34; y < 260; ++y) gapRows += c.pixel(65, y) == kLiner ? 1 : 0;
    EXPECT_GE(gapRows, 15);
    EXPECT_LE(gapRows, 20);
}

TEST(DrawObjects, AlignmentPlacesThePaper) {
    struct Case {
        int16_t alignment;
        int left;  // first paper column
    };
    PaperStock strip = test::makeStock(u"R", 58000, 0);
    strip.stockFlags = kStockContinuous;
    strip.width = 29000;  // half the printer: 72 pixels
    for (const Case& c : {Case{1, 26}, Case{2, 170 - 72}, Case{0, 26 + 36}}) {
        TestCanvas canvas(kStockPreviewWidth, kStockPreviewHeight);
        DrawObjects(canvas, strip, printer58(c.alignment), 0, 0, false, false);
        EXPECT_NE(canvas.pixel(c.left - 1, 150), kWhite) << c.alignment;
        EXPECT_EQ(canvas.pixel(c.left + 1, 150), kWhite) << c.alignment;
        EXPECT_EQ(canvas.pixel(c.left + 70, 150), kWhite) << c.alignment;
        EXPECT_NE(canvas.pixel(c.left + 73, 150), kWhite) << c.alignment;
    }
}

TEST(DrawObjects, NegativeLabelsAndHighlightArrow) {
    TestCanvas c(kStockPreviewWidth, kStockPreviewHeight);
    DrawObjects(c, label40x30(), printer58(), 1, 180, true, true);
    EXPECT_EQ(c.pixel(60, 42), kBlack);
    const auto arrowRow = rowColours(c, 34 + 4 + 10, 60, 140);
    EXPECT_TRUE(
        std::all_of(arrowRow.begin(), arrowRow.end(), [](Argb a) { return a == 0xFFFF0000; }));
    // The text is drawn white on the black label somewhere in its middle.
    int whiteInLabel = 0;
    for (int y = 60; y < 100; ++y) {
        for (int x = 60; x < 140; ++x) whiteInLabel += c.pixel(x, y) == kWhite ? 1 : 0;
    }
    if (textCanBeDrawn()) {
        EXPECT_GT(whiteInLabel, 20);
    }
}

// A page longer than the area still shows its mark, in the part of it that shows.
TEST(DrawObjects, LongPagesAreMarkedWhereTheyShow) {
    if (!textCanBeDrawn()) GTEST_SKIP() << "no font for the mark";
    DeviceData printer80 = printer58();
    printer80.deviceWidth = 80000;
    for (int32_t length : {210000, 297000, 1000000}) {
        PaperStock strip = test::makeStock(u"USER", 72000, length);
        strip.stockFlags = kStockContinuous;
        TestCanvas c(kStockPreviewWidth, kStockPreviewHeight);
        DrawObjects(c, strip, printer80, 0, 0, false, false);
        int ink = 0;  // below the first page line, inside the strip
        for (int y = 45; y < kStockPreviewHeight; ++y) {
            for (int x = 40; x < 155; ++x) ink += c.pixel(x, y) == kBlack ? 1 : 0;
        }
        EXPECT_GT(ink, 20) << length;
    }
}

TEST(DrawObjects, NothingButPrinterWithoutWidthAndStripWithoutLength) {
    DeviceData unknown = printer58();
    unknown.deviceWidth = 0;
    TestCanvas c(kStockPreviewWidth, kStockPreviewHeight);
    DrawObjects(c, label40x30(), unknown, 2, 0, false, false);
    EXPECT_EQ(c.pixel(100, 150), kBackground);

    PaperStock strip = label40x30();
    strip.stockFlags = kStockContinuous;
    strip.length = 0;
    TestCanvas s(kStockPreviewWidth, kStockPreviewHeight);
    DrawObjects(s, strip, printer58(), 0, 0, false, false);
    EXPECT_EQ(s.pixel(100, 150), kWhite);  // the strip, no pages
}

TEST(GraphicsPreview, HalftonedUnlessOriginalIsShown) {
    const Picture& sample = samplePicture();
    ASSERT_EQ(sample.width, kSampleWidth);
    ASSERT_EQ(sample.bgr.size(), std::size_t(kSampleWidth) * kSampleHeight * 3);
    for (uint32_t method : {0u, 1u, 3u, 7u, 8u, 42u}) {
        const Picture p = graphicsPreview(sample, {10, -10, method, false});
        EXPECT_TRUE(std::all_of(p.bgr.begin(), p.bgr.end(), [](uint8_t v) {
            return v == 0 || v == 255;
        })) << method;
    }
    const Picture original = graphicsPreview(sample, {0, 0, 3, true});
    EXPECT_EQ(original.bgr, sample.bgr);
    const Picture darker = graphicsPreview(sample, {0, -100, 3, true});
    EXPECT_NE(darker.bgr, sample.bgr);
    // None is a plain threshold at 128 of the grey picture.
    const Picture none = graphicsPreview(sample, {0, 0, 8, false});
    const uint8_t* px = &sample.bgr[(20 * kSampleWidth + 5) * 3];  // light background
    EXPECT_EQ(none.bgr[(20 * kSampleWidth + 5) * 3],
              (px[0] * 15 + px[1] * 75 + px[2] * 38) / 128 > 128 ? 255 : 0);
}

TEST(WatermarkPreview, PlacementAndLightening) {
    struct Case {
        int scale, h, v;
        RectF expected;
    };
    // A 200 x 100 frame; a picture of 100 x 100.
    const Case cases[] = {
        {0, 50, 50, {100, 50, 0, 0}},      {100, 0, 0, {0, 0, 200, 200}},  // too tall: top edge
        {50, 0, 0, {0, 0, 100, 100}},      {50, 100, 0, {100, 0, 100, 100}},
        {25, 100, 100, {150, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        const RectF r = watermarkPlacement(200, 100, 100, 100, c.scale, c.h, c.v);
        EXPECT_EQ(r.x, c.expected.x) << c.scale << " " << c.h << " " << c.v;
        EXPECT_EQ(r.y, c.expected.y) << c.scale << " " << c.h << " " << c.v;
        EXPECT_EQ(r.width, c.expected.width) << c.scale;
        EXPECT_EQ(r.height, c.expected.height) << c.scale;
    }
    Picture black{8, 8, std::vector<uint8_t>(8 * 8 * 3, 0)};
    const auto kept = watermarkPreviewPicture(black, 255);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bgr[0], 0);
    const auto gone = watermarkPreviewPicture(black, 0);
    EXPECT_TRUE(
        std::all_of(gone->bgr.begin(), gone->bgr.end(), [](uint8_t v) { return v == 255; }));
    EXPECT_FALSE(watermarkPreviewPicture(Picture{}, 100));

    TestCanvas canvas(50, 50);
    EXPECT_FALSE(drawWatermarkPreview(canvas, u"/nonexistent/picture.bmp", 100, 50, 0, 0));
}

TEST(WatermarkPreview, PictureDrawnOnAClearedPageWherePlaced) {
    TestCanvas page(40, 40);
    page.fillRect({0, 0, 40, 40}, kBlack);  // whatever the frame showed before
    const Picture black{10, 10, std::vector<uint8_t>(10 * 10 * 3, 0)};
    // Half the page width (20 x 20), at the right edge and the top.
    drawWatermarkPicture(page, black, 50, 100, 0);
    EXPECT_EQ(page.pixel(30, 10), kBlack);
    EXPECT_EQ(page.pixel(10, 10), kWhite);
    EXPECT_EQ(page.pixel(30, 30), kWhite);
}

#ifdef VEM_SAMPLE_BMP
// The Windows library carries the sample as a bitmap resource drawn by a script; the pages of
// both platforms are to show the same picture.
TEST(GraphicsPreview, WindowsSampleResourceIsTheSamePicture) {
    std::ifstream file(VEM_SAMPLE_BMP, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto resource = decodeWatermarkPicture(bytes);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->width, kSampleWidth);
    EXPECT_EQ(resource->height, kSampleHeight);
    EXPECT_EQ(resource->bgr, samplePicture().bgr);
}
#endif

}  // namespace
}  // namespace vem
