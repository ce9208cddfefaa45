/*
 * Checks how page geometry and device data become the GDIINFO and DEVINFO records handed to the
 * engine. It covers surface size from printable area and render resolution, the fixed fields at
 * 203 dpi, the landscape swap, margins that leave nothing printable, and capabilities and palette
 * by kind of device. rasterDevice is a raster device with no margins, and record is the devmode
 * template with only the orientation changed. Lengths are in thousandths of a millimetre, so 72000
 * is 72 mm.
 */
#include "render/device_caps.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "render/page_geometry.h"

namespace vem {
namespace {

DeviceDataFields rasterDevice() {
    DeviceDataFields d{};
    d.deviceFlags = kDeviceRaster;
    d.maxPens = 2;
    d.halftonePatternSize = 5;
    return d;
}

DEVMODEW record(int16_t orientation = DMORIENT_PORTRAIT) {
    DEVMODEW dm = devmodeTemplate().dm;
    dm.dmOrientation = orientation;
    return dm;
}

TEST(DeviceCaps, SurfaceSizeFollowsPrintableAreaAndRenderResolution) {
    struct Case {
        int32_t width;
        uint32_t dpi;
        ULONG horzRes;
    };
    // Width in dots is rounded to the nearest: 72 mm at 203 dpi is 575.4, so 575; at 406 dpi
    // 1150.9 gives 1151; 80 mm at 203 dpi is 639.4, so 639.
    for (const Case& c : {Case{72000, 203, 575}, Case{72000, 406, 1151}, Case{80000, 203, 639}}) {
        SCOPED_TRACE(c.width);
        const PaperGeometry paper{c.width, 100000, 0, 0, c.width, 100000};
        const PageGeometry page = computePageGeometry(paper, rasterDevice(), DMORIENT_PORTRAIT);
        const GDIINFO g = makeGdiInfo(rasterDevice(), record(), page, c.dpi);
        EXPECT_EQ(g.ulHorzRes, c.horzRes);
        // ulHorzSize is in whole millimetres: 72000 / 1000 = 72.
        EXPECT_EQ(g.ulHorzSize, ULONG(c.width / 1000));
    }
}

TEST(DeviceCaps, GdiInfoAt203Dpi) {
    const PaperGeometry paper{72000, 210000, 0, 0, 72000, 210000};
    const GDIINFO g =
        makeGdiInfo(rasterDevice(), record(), computePageGeometry(paper, rasterDevice(), 1), 203);
    EXPECT_EQ(g.ulVersion, 0x500u);
    EXPECT_EQ(g.ulTechnology, ULONG(DT_RASPRINTER));
    EXPECT_EQ(g.ulHorzSize, 72u);
    EXPECT_EQ(g.ulVertSize, 210u);
    // 210 mm at 203 dpi is 1678.3 dots, so 1678.
    EXPECT_EQ(g.ulVertRes, 1678u);
    EXPECT_EQ(g.cBitsPixel, 24u);
    EXPECT_EQ(g.ulLogPixelsX, 203u);
    EXPECT_EQ(g.ulAspectXY, 288u);
    EXPECT_EQ(g.denStyleStep, 8);
    EXPECT_EQ(g.ulHTOutputFormat, ULONG(HT_FORMAT_1BPP));
    EXPECT_EQ(g.flHTFlags, ULONG(HT_FLAG_HAS_BLACK_DYE));
}

TEST(DeviceCaps, LandscapeSwapsThePage) {
    DeviceDataFields device = rasterDevice();
    // A 1 mm left margin and a 2 mm bottom margin leave 71000 of width and 208000 of length in
    // portrait.
    device.marginLeft = 1000;
    device.marginBottom = 2000;
    const PaperGeometry paper{72000, 210000, 0, 0, 72000, 210000};
    const PageGeometry portrait = computePageGeometry(paper, device, DMORIENT_PORTRAIT);
    const PageGeometry landscape = computePageGeometry(paper, device, DMORIENT_LANDSCAPE);
    EXPECT_EQ(portrait.printableWidth, 71000);
    EXPECT_EQ(portrait.printableLength, 208000);
    EXPECT_EQ(landscape.physicalWidth, 210000);
    EXPECT_EQ(landscape.physicalLength, 72000);
    EXPECT_EQ(landscape.printableWidth, portrait.printableLength);
    EXPECT_EQ(landscape.printableLength, portrait.printableWidth);
    EXPECT_EQ(landscape.offsetX, 2000);  // paper length less the printable bottom
    // In landscape the left margin becomes the vertical offset, 1000.
    EXPECT_EQ(landscape.offsetY, 1000);
    // An orientation value that is neither portrait nor landscape gives the same printable width
    // as landscape.
    EXPECT_EQ(computePageGeometry(paper, device, 4).printableWidth, landscape.printableWidth);
}

TEST(DeviceCaps, ImageAreaOutsideTheDeviceGivesAnEmptyPage) {
    DeviceDataFields device = rasterDevice();
    // 50 mm margins on both sides of 72 mm paper would leave a negative width. It comes out as
    // zero printable width and zero horzRes.
    device.marginLeft = 50000;
    device.marginRight = 50000;
    const PaperGeometry paper{72000, 100000, 0, 0, 72000, 100000};
    const PageGeometry page = computePageGeometry(paper, device, DMORIENT_PORTRAIT);
    EXPECT_EQ(page.printableWidth, 0);
    EXPECT_EQ(makeGdiInfo(device, record(), page, 203).ulHorzRes, 0u);
}

TEST(DeviceCaps, DevInfoCapabilitiesAndPalette) {
    DeviceData raster{};
    static_cast<DeviceDataFields&>(raster) = rasterDevice();
    DEVINFO info;
    ASSERT_TRUE(makeDevInfo(raster, info));
    EXPECT_EQ(info.flGraphicsCaps, 0x2D4u);
    EXPECT_EQ(info.iDitherFormat, ULONG(BMF_24BPP));
    EXPECT_NE(info.hpalDefault, nullptr);

    DeviceData colour = raster;
    colour.deviceFlags |= kDeviceColour;
    DEVINFO colourInfo;
    ASSERT_TRUE(makeDevInfo(colour, colourInfo));
    // Adding the colour flag changes the capability mask from 0x2D4 to 0x3D4. A device with a pen
    // list and no raster flag gets 0x2C4 and 4-bit dithering, and a list of 3 pens is accepted.
    EXPECT_EQ(colourInfo.flGraphicsCaps, 0x3D4u);

    DeviceData plotter{};
    plotter.penList.assign(33, 1);
    DEVINFO plotterInfo;
    EXPECT_FALSE(makeDevInfo(plotter, plotterInfo));  // more than 32 pens
    plotter.penList.assign(3, 1);
    ASSERT_TRUE(makeDevInfo(plotter, plotterInfo));
    EXPECT_EQ(plotterInfo.flGraphicsCaps, 0x2C4u);
    EXPECT_EQ(plotterInfo.iDitherFormat, ULONG(BMF_4BPP));
    // Each successful makeDevInfo hands back a palette that the caller must delete.
    for (HPALETTE p : {info.hpalDefault, colourInfo.hpalDefault, plotterInfo.hpalDefault}) {
        platform::deletePalette(p);
    }
}

}  // namespace
}  // namespace vem
