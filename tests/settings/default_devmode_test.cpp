/*
 * Checks how SetDefaultDevmode fills a Devmode from a model's DeviceData and what it writes back
 * into that DeviceData. The first test walks every field for the fixture's shipped model and also
 * reads the paper geometry it returns. The second changes one device value per case on a fresh
 * copy of that model and checks only the fields the change affects. The third checks how a given,
 * empty or absent name ends up in both the record and the device data.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "settings/document_settings.h"
#include "settings/text.h"
#include "tests/settings/settings_fixture.h"

namespace vem {
namespace {

// Both the name and the geometry are outputs here. The name lands in the record and back in data,
// and geometry receives the paper in thousandths of a millimetre.
TEST(DefaultDevmode, ShippedModelGivesAnEscPosReceiptRecord) {
    DeviceData data = test::kaltoPrinter();
    Devmode dm{};
    PaperGeometry geometry;
    SetDefaultDevmode(data, u"Front Till", dm, &geometry);

    EXPECT_EQ(textView(dm.dm.dmDeviceName), u"Front Till");
    EXPECT_EQ(textView(data.deviceName), "Front Till");
    EXPECT_EQ(dm.dm.dmSize, kPublicDevmodeSize);
    EXPECT_EQ(dm.dm.dmDriverExtra, kPrivateDevmodeSize);
    EXPECT_EQ(dm.priv.languageIndex, kLanguageEscPos);
    EXPECT_EQ(dm.priv.feedOffset, 20000);
    EXPECT_EQ(data.densityMax, 8);
    EXPECT_EQ(dm.priv.ditherMethod, 3u);
    EXPECT_EQ(dm.priv.postAction, 3u);
    EXPECT_EQ(dm.priv.postActionInterval, 1u);
    EXPECT_EQ(dm.priv.paperSaving, 2u);
    EXPECT_EQ(dm.priv.printerType, 1);
    EXPECT_EQ(dm.priv.printWidth, 72000);  // no PrintWidth: the first stock's width
    EXPECT_EQ(dm.priv.watermarkBrightness, 128);
    EXPECT_EQ(dm.priv.cutter, 1);
    EXPECT_EQ(dm.priv.topLogoAlign, 1);
    EXPECT_EQ(dm.priv.bottomLogoAlign, 1);
    // Out-direction 0 sets the TSPL half turn in place of the template's bit 0x8.
    EXPECT_EQ(dm.priv.optionFlags, kOptionAlignCentre | kOptionTsplHalfTurn);
    EXPECT_EQ(dm.dm.dmOrientation, DMORIENT_PORTRAIT);
    // A raster monochrome printer.
    EXPECT_EQ(dm.dm.dmColor, DMCOLOR_MONOCHROME);
    EXPECT_EQ(dm.dm.dmFields & DM_COLOR, 0u);
    // The paper is entry 0 of the stock list.
    EXPECT_EQ(dm.dm.dmPaperSize, 256);
    EXPECT_EQ(dm.dm.dmPaperWidth, 720);
    EXPECT_EQ(dm.dm.dmPaperLength, 2100);
    EXPECT_EQ(textView(dm.dm.dmFormName), u"USER");
    // The width and length fields hold values, but their flags stay clear; only the size and form
    // name are announced.
    EXPECT_EQ(dm.dm.dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME),
              DM_PAPERSIZE | DM_FORMNAME);
    EXPECT_EQ(geometry.width, 72000);
    EXPECT_EQ(geometry.imageBottom, 210000);
}

// Each case starts from a fresh copy of the model, so changes don't add up across cases.
TEST(DefaultDevmode, DeviceValuesShapeTheRecord) {
    struct Case {
        const char* what;
        std::function<void(DeviceData&)> device;
        std::function<void(const Devmode&, const DeviceData&)> check;
    };
    // The language cases show ESC/POS chosen over VML, ZPL over TSPL and ESC/POS, and TSPL over
    // ESC/POS. Only the ESC/POS choice gets the 20000 feed offset.
    const Case cases[] = {
        {"VML and ESC/POS: ESC/POS", [](auto& d) { d.languageDefault = 8 | 1; },
         [](const Devmode& m, const DeviceData& d) {
             EXPECT_EQ(m.priv.languageIndex, kLanguageEscPos);
             EXPECT_EQ(m.priv.feedOffset, 20000);
             EXPECT_EQ(d.densityMax, 8);
         }},
        {"VML alone", [](auto& d) { d.languageDefault = 8, d.densityMax = 3; },
         [](const Devmode& m, const DeviceData& d) {
             EXPECT_EQ(m.priv.languageIndex, kLanguageVml);
             EXPECT_EQ(m.priv.feedOffset, 0);
             EXPECT_EQ(d.densityMax, 3);
         }},
        {"ZPL before TSPL", [](auto& d) { d.languageDefault = 4 | 2 | 1; },
         [](const Devmode& m, const DeviceData&) {
             EXPECT_EQ(m.priv.languageIndex, kLanguageZpl);
         }},
        {"TSPL before ESC/POS", [](auto& d) { d.languageDefault = 2 | 1; },
         [](const Devmode& m, const DeviceData&) {
             EXPECT_EQ(m.priv.languageIndex, kLanguageTspl);
             EXPECT_EQ(m.priv.feedOffset, 0);
         }},
        {"no scaling, one copy, no quality choice",
         [](auto& d) { d.maxScale = 0, d.maxCopies = 1, d.maxQuality = 0; },
         [](const Devmode& m, const DeviceData&) {
             // With a zero scale limit, one copy and zero quality, none of these three fields is
             // announced.
             EXPECT_EQ(m.dm.dmFields & (DM_SCALE | DM_COPIES | DM_PRINTQUALITY), 0u);
         }},
        {"scale limit and low quality", [](auto& d) { d.maxScale = 50, d.deviceFlags |= 0x8; },
         [](const Devmode& m, const DeviceData&) {
             EXPECT_EQ(m.dm.dmScale, 50);
             EXPECT_EQ(m.dm.dmPrintQuality, DMRES_LOW);
         }},
        {"a plotter becomes a colour device", [](auto& d) { d.deviceFlags = 0; },
         [](const Devmode& m, const DeviceData& d) {
             // SetDefaultDevmode sets kDeviceColour in the device data, yet the record stays
             // monochrome.
             EXPECT_EQ(d.deviceFlags & kDeviceColour, kDeviceColour);
             EXPECT_EQ(m.dm.dmColor, DMCOLOR_MONOCHROME);
         }},
        {"out-direction 1 with ESC/POS", [](auto& d) { d.outDirection = 1; },
         [](const Devmode& m, const DeviceData&) {
             // With ESC/POS, out-direction 1 also adds the half turn; with VML it does not.
             EXPECT_EQ(m.priv.optionFlags & 0x8C, kOptionOutDirection1 | kOptionHalfTurn);
         }},
        {"out-direction 1 with VML", [](auto& d) { d.outDirection = 1, d.languageDefault = 8; },
         [](const Devmode& m, const DeviceData&) {
             EXPECT_EQ(m.priv.optionFlags & 0x8C, kOptionOutDirection1);
         }},
        {"landscape by default", [](auto& d) { d.printDirection = 1; },
         [](const Devmode& m, const DeviceData&) {
             EXPECT_EQ(m.dm.dmOrientation, DMORIENT_LANDSCAPE);
         }},
        {"print width from the model", [](auto& d) { d.printWidthDefault = 48000; },
         [](const Devmode& m, const DeviceData&) { EXPECT_EQ(m.priv.printWidth, 48000); }},
        {"no stock list: device width and the built-in paper", [](auto& d) { d.stockList.clear(); },
         [](const Devmode& m, const DeviceData&) {
             // Without a stock list, the device's 80000 print width and a built-in 786 by 1300
             // paper are used.
             EXPECT_EQ(m.priv.printWidth, 80000);
             EXPECT_EQ(m.dm.dmPaperWidth, 786);
             EXPECT_EQ(m.dm.dmPaperLength, 1300);
         }},
        {"paper size is the image area, rounded",
         [](auto& d) { d.stockList[0].leftMargin = 1949, d.stockList[0].bottomMargin = 51; },
         [](const Devmode& m, const DeviceData&) {
             // The image area is rounded to the nearest tenth of a millimetre, not truncated:
             // 700.51 gives 701 and 2099.49 gives 2099.
             EXPECT_EQ(m.dm.dmPaperWidth, 701);    // 70051 um
             EXPECT_EQ(m.dm.dmPaperLength, 2099);  // 209949 um
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceData data = test::kaltoPrinter();
        c.device(data);
        Devmode dm{};
        SetDefaultDevmode(data, u"P", dm);
        c.check(dm, data);
    }
}

// Any given name, even an empty one, is written into both the record and the device data. The
// record keeps at most 31 characters, and a longer name leaves the device data's own name in
// place. nullopt copies the device's name into the record.
TEST(DefaultDevmode, DeviceNameGoesBothWays) {
    const std::u16string longName(40, u'n');
    struct Case {
        const char* what;
        std::optional<std::u16string_view> given;
        std::u16string_view record;
        std::string_view device;
    };
    const Case cases[] = {
        {"a name is kept in both", u"Till 2", u"Till 2", "Till 2"},
        {"a long name is cut in the record only", longName,
         std::u16string_view(longName).substr(0, 31), "Thermal Printer"},
        {"an empty name clears both", u"", u"", ""},
        {"no name takes the device's", std::nullopt, u"Thermal Printer", "Thermal Printer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceData data = test::rasterPrinter();
        Devmode dm{};
        SetDefaultDevmode(data, c.given, dm);
        EXPECT_EQ(textView(dm.dm.dmDeviceName), c.record);
        EXPECT_EQ(textView(data.deviceName), c.device);
    }
}

}  // namespace
}  // namespace vem
