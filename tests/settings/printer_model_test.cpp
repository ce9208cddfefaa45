/*
 * Tests loading a printer model's settings from the JSON model database into DeviceData. Each
 * document is assembled from a member map (shippedModel, changed per case), paper objects and a
 * vendor wrapper. LoadModelFromJson then writes it over a copy of the raster-printer fixture, so a
 * case can check both which fields the JSON set and which kept the fixture's values. Other tests
 * read the generated data file through LoadDeviceData, choose a vendor and model from a driver
 * name with LoadModel, or search a parsed document with FindVendorModels and FindModel.
 */
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "settings/device_data_file.h"
#include "settings/model_json.h"
#include "settings/printer_model.h"
#include "settings/text.h"
#include "tests/settings/settings_fixture.h"

namespace vem {
namespace {

using Members = std::map<std::string, std::string>;  // member name -> its JSON text

// The members of the shipped models; the tests change or remove single ones.
Members shippedModel() {
    // The member names match the document's own keys, including "Accesories". The cases change or
    // erase members by these exact strings.
    return {
        {"Model Name", R"("M")"},
        {"DPI", "203"},
        {"Speed", R"({"Value": 1200, "Step": 100, "Option": [1200]})"},
        {"Density", R"({"Value": 0, "Option": [0, 1, 2, 3, 4, 5, 6, 7, 8]})"},
        {"Memory Size", R"({"SDRAM": 8192, "FLASH": 8192})"},
        {"Accesories", R"({"Cutter": 1, "Peeler": 0})"},
        {"RFID", "false"},
        {"Paper Alignment", R"({"Value": 1, "Option": [0, 1, 2], "OutDirection": 0})"},
        {"Maximum Print Width", "80"},
        {"Maximum Print Length", "8000"},
        {"Minimum Label Width", "10"},
        {"Minimum Label Length", "10"},
        {"Printing Mode", R"({"Value": 0, "Option": [0]})"},
        {"Sensor Type", R"({"Value": 0, "Option": [0, 1, 2]})"},
        {"Gap High", "0"},
        {"Gap High Offset", "0"},
        {"Printer Languages", R"({"Value": 1, "Option": [1]})"},
        {"PaperSaving", R"({"Value": 2})"},
        {"DitherLevel", "3"},
        {"PostAction", "3"},
        {"PrinterType", "1"},
    };
}

std::string paper(const std::string& name, const std::string& width, const std::string& height,
                  const std::string& margin = "0") {
    // Width, Height and the margins are written in millimetres. The loader stores micrometres, so
    // 72 becomes 72000.
    return R"({"Paper Name": ")" + name + R"(", "Type": 4, "Width": )" + width + R"(, "Height": )" +
           height + R"(, "Margin": {"Left": )" + margin + R"(, "Right": )" + margin +
           R"(, "Top": )" + margin + R"(, "Bottom": )" + margin + R"(}, "Gap": 0, "GapOffset": 0})";
}

// Members are joined in std::map order, which is sorted by name. The wrapper uses the database's
// spellings "Venders" and "Vender Name".
std::string document(const Members& model, const std::string& papers = paper("P", "72", "210")) {
    std::string members;
    for (const auto& [name, value] : model) {
        members += (members.empty() ? "" : ", ") + ("\"" + name + "\": " + value);
    }
    return R"({"Venders": [{"Vender Name": "V", "Models": [{)" + members + R"(}], "Papers": [)" +
           papers + "]}]}";
}

DeviceData loadFrom(const std::string& json, std::string_view vendor = "V",
                    std::string_view model = "M") {
    // Starting from the fixture means that a member the JSON does not set leaves the fixture's
    // value visible, which several cases compare against.
    DeviceData data = test::rasterPrinter();
    LoadModelFromJson({reinterpret_cast<const uint8_t*>(json.data()), json.size()}, data, vendor,
                      model);
    return data;
}

bool sameFields(const DeviceData& a, const DeviceData& b) {
    // Only the DeviceDataFields base is compared, byte for byte. stockList lies outside it and is
    // checked on its own.
    return std::memcmp(static_cast<const DeviceDataFields*>(&a),
                       static_cast<const DeviceDataFields*>(&b), sizeof(DeviceDataFields)) == 0;
}

void expectShippedValues(const DeviceData& d) {
    EXPECT_EQ(d.deviceWidth, 80000);
    EXPECT_EQ(d.deviceLength, 8000000);
    EXPECT_EQ(d.vectorDpiX, 203u);
    EXPECT_EQ(d.vectorDpiY, 203u);
    EXPECT_EQ(d.rasterDpiX, 203);
    EXPECT_EQ(d.rasterDpiY, 203);
    EXPECT_EQ(d.devicePelsDpi, 203u);
    EXPECT_EQ(d.speedDefault, 0);
    EXPECT_EQ(d.densityDefault, 0);
    EXPECT_EQ(d.densityMax, 8);
    EXPECT_EQ(d.speedMax, 1200);
    EXPECT_EQ(d.speedMin, 1200);
    EXPECT_EQ(d.speedStep, 100);
    EXPECT_EQ(d.ditherDefault, 3u);
    EXPECT_EQ(d.postActionDefault, 3u);
    EXPECT_EQ(d.paperSavingDefault, 2);
    EXPECT_EQ(d.printerTypeDefault, 1);
    EXPECT_EQ(d.languageDefault, 1);
    EXPECT_EQ(d.languageMask, 1);
    EXPECT_EQ(d.maxCopies, 32767);
    EXPECT_EQ(d.minLabelWidth, 10000);
    EXPECT_EQ(d.minLabelLength, 10000);
    EXPECT_EQ(d.sdramSize, 8192);
    EXPECT_EQ(d.flashSize, 8192);
    EXPECT_EQ(d.accessories, 1);
    EXPECT_EQ(d.rfid, 0);
    EXPECT_EQ(d.paperAlignment, 1);
    EXPECT_EQ(d.outDirection, 0);
    EXPECT_EQ(d.watermarkXDefault, 50);
    EXPECT_EQ(d.watermarkYDefault, 50);
    EXPECT_EQ(d.watermarkScaleDefault, 100);
    EXPECT_EQ(d.watermarkBrightnessDefault, 128);
    EXPECT_EQ(d.deviceFlags & kDeviceThermalTransfer, 0u);
}

TEST(ModelDatabase, ShippedModelsCompleteTheGeneratedDataFile) {
    for (const char16_t* driver : {u"Kalto KTL-PR100", u"Kalto KTL-PR200", u"Kalto KTL-RC125"}) {
        // driver[10] is the character after "Kalto KTL-". It is 'R' only for the RC125 model and
        // 'P' for both PR models.
        SCOPED_TRACE(::testing::Message() << "model " << (driver[10] == u'R' ? "RC125" : "PR"));
        const auto data = LoadDeviceData(platform::fromAnsi(VEM_DEVICE_DATA_FILE), driver);
        ASSERT_TRUE(data.has_value());
        expectShippedValues(*data);
        EXPECT_EQ(data->deviceFlags, kDeviceRaster);
        EXPECT_EQ(data->marginLeft + data->marginTop + data->marginRight + data->marginBottom, 0);

        struct Expected {
            std::u16string_view name;
            int32_t length;
        };
        // The entries differ only in name and length. The leading "USER" entry repeats the size of
        // the first paper.
        const Expected stocks[] = {{u"USER", 210000},
                                   {u"72 mm x 210 mm", 210000},
                                   {u"72mm x 297mm", 297000},
                                   {u"72mm x 3297mm", 3297000}};
        ASSERT_EQ(data->stockList.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const PaperStock& s = data->stockList[i];
            EXPECT_EQ(textView(s.name), stocks[i].name);
            EXPECT_EQ(s.width, 72000);
            EXPECT_EQ(s.length, stocks[i].length);
            EXPECT_EQ(s.stockFlags, kStockContinuous | kStockDirectThermal | kStockSelectable);
            EXPECT_EQ(s.stockNumber, 0);
            EXPECT_EQ(s.leftMargin + s.topMargin + s.rightMargin + s.bottomMargin, 0);
        }
    }
}

// The generic models: language, resolution and width reach the record, and the stock list holds
// only the papers the model is wide enough for, its first one as the default "USER" paper.
TEST(ModelDatabase, GenericModelsCompleteTheGeneratedDataFile) {
    struct Case {
        const char16_t* driver;
        uint32_t dpi;
        int32_t width;
        int16_t language;
        std::u16string_view firstPaper;
        uint32_t firstType;
        std::size_t stocks;
    };
    // Each stock count includes the "USER" entry. The width is the printable width in micrometres,
    // so the 58mm model prints 48000.
    const Case cases[] = {
        {u"Generic 58mm ESC-POS Receipt", 203, 48000, 1, u"58mm Roll", kStockContinuous, 2},
        {u"Generic 80mm ESC-POS Receipt", 203, 72000, 1, u"80mm Roll", kStockContinuous, 5},
        {u"Generic 2in TSPL Label 300dpi", 300, 56000, 2, u"2in x 1in Label", kStockGapLabel, 4},
        {u"Generic 4in ZPL Label 203dpi", 203, 104000, 4, u"4in x 6in Label", kStockGapLabel, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::toAnsi(c.driver));
        const auto data = LoadDeviceData(platform::fromAnsi(VEM_DEVICE_DATA_FILE), c.driver);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->rasterDpiX, c.dpi);
        EXPECT_EQ(data->deviceWidth, c.width);
        EXPECT_EQ(data->languageDefault, c.language);
        ASSERT_EQ(data->stockList.size(), c.stocks);
        const PaperStock& user = data->stockList[0];
        EXPECT_EQ(textView(user.name), u"USER");
        EXPECT_EQ(textView(data->stockList[1].name), c.firstPaper);
        EXPECT_EQ(user.stockFlags, c.firstType | kStockDirectThermal | kStockSelectable);
        // For gap labels the USER entry gets a 3000 gap; for continuous rolls it gets none.
        EXPECT_EQ(user.gapHeight, c.firstType == kStockGapLabel ? 3000u : 0u);
        // A paper wider than the model is left out, so every entry kept must fit within
        // deviceWidth.
        for (const PaperStock& s : data->stockList) EXPECT_LE(s.width, c.width);
    }
}

TEST(ModelDatabase, DriverNameChoosesVendorAndModel) {
    const DeviceData file = test::rasterPrinter();
    // The name is 15 + 35 = 50 characters long. At that length nothing is loaded, not even the
    // fixed defaults.
    const std::u16string fiftyCharacters = u"Kalto KTL-PR100" + std::u16string(35, u'x');
    struct Case {
        std::u16string_view driver;
        bool modelValues;
        std::size_t stocks;
        bool fixedDefaults;
    };
    // modelValues means the model's members were applied, stocks is how many papers the vendor
    // gave, and fixedDefaults means maxCopies was set to 32767. A name with no blank sets nothing.
    // An unknown vendor still gets the fixed defaults but no papers.
    const Case cases[] = {
        {u"Kalto KTL-PR100", true, 4, true},
        {u"Kalto", false, 0, false},            // no blank: nothing at all
        {u"Kalto KTL-PR999", false, 4, true},   // vendor without that model
        {u"Kalto KTL-PR100 ", false, 4, true},  // the model part keeps its blanks
        {u"Nobody KTL-PR100", false, 0, true},
        {fiftyCharacters, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver.begin(), c.driver.end()));
        DeviceData data = file;
        LoadModel(nullptr, data, c.driver);
        EXPECT_EQ(data.deviceWidth == 80000 && data.deviceLength == 8000000, c.modelValues);
        EXPECT_EQ(data.stockList.size(), c.stocks);
        EXPECT_EQ(data.maxCopies == 32767, c.fixedDefaults);
        if (!c.modelValues) {
            // When the model is not applied, deviceLength must keep the fixture's value rather
            // than become 0.
            EXPECT_EQ(data.deviceLength, file.deviceLength);
        }
    }
}

TEST(ModelDatabase, MemberValuesReachTheirFields) {
    struct Case {
        const char* what;
        std::function<void(Members&)> change;
        std::function<void(const DeviceData&)> check;
    };
    const DeviceData file = test::rasterPrinter();
    const Case cases[] = {
        {"Speed with SendThis keeps its value",
         [](Members& m) {
             // With SendThis, Value 1200 becomes the default speed; the shipped model leaves it at
             // 0. The smallest option, 800, becomes speedMin.
             m["Speed"] = R"({"Value": 1200, "SendThis": 1, "Option": [800, 1200]})";
         },
         [](const DeviceData& d) {
             EXPECT_EQ(d.speedDefault, 1200);
             EXPECT_EQ(d.speedMin, 800);
         }},
        {"no DitherLevel, no PostAction",
         [](Members& m) { m.erase("DitherLevel"), m.erase("PostAction"); },
         [](const DeviceData& d) {
             // When DitherLevel and PostAction are missing, they fall back to 8 and 1 rather than
             // 0.
             EXPECT_EQ(d.ditherDefault, 8u);
             EXPECT_EQ(d.postActionDefault, 1u);
         }},
        {"PrintWidth 72", [](Members& m) { m["PrintWidth"] = "72"; },
         [](const DeviceData& d) { EXPECT_EQ(d.printWidthDefault, 72000); }},
        {"optional members",
         [](Members& m) {
             m["ExtraSettings"] = R"({"ShiftH": 2, "ShiftV": -3})";
             // The comma operator chains several assignments into one statement.
             m["PrintingScale"] = "2", m["PrintDirection"] = "1", m["InputDPI"] = "1";
             m["Config2"] = R"({"Density": {"Value": 4, "Option": [1, 15]},
                                "Speed": {"Value": 300, "Step": 50, "Option": [200, 600]}})";
         },
         [](const DeviceData& d) {
             // The shifts are millimetres scaled to micrometres: 2 becomes 2000 and −3 becomes
             // −3000. Config2 takes its limits from the ends of each Option array: [1, 15] gives a
             // density max of 15, and [200, 600] gives the speed min and max.
             EXPECT_EQ(d.shiftH, 2000);
             EXPECT_EQ(d.shiftV, -3000);
             EXPECT_EQ(d.scalingDefault, 2);
             EXPECT_EQ(d.printDirection, 1);
             EXPECT_EQ(d.lowResEnhanceDefault, 1);
             EXPECT_EQ(d.config2DensityDefault, 4);
             EXPECT_EQ(d.config2DensityMax, 15);
             EXPECT_EQ(d.config2SpeedMin, 200);
             EXPECT_EQ(d.config2SpeedMax, 600);
             EXPECT_EQ(d.config2SpeedStep, 50);
         }},
        {"thermal transfer, languages, accessories",
         [](Members& m) {
             m["Printing Mode"] = R"({"Value": 1})";
             m["Printer Languages"] = R"({"Value": 9, "Option": [1, 2, 8]})";
             m["Accesories"] = R"({"Cutter": 0, "Peeler": 5})";
             m["RFID"] = "true";
         },
         [](const DeviceData& d) {
             EXPECT_EQ(d.deviceFlags & kDeviceThermalTransfer, kDeviceThermalTransfer);
             // Value 9 becomes the default even though it is not among the options. The options 1,
             // 2 and 8 are ORed into the mask 11.
             EXPECT_EQ(d.languageDefault, 9);
             EXPECT_EQ(d.languageMask, 11);
             EXPECT_EQ(d.accessories, 2);
             EXPECT_EQ(d.rfid, 1);
             EXPECT_EQ(d.stockList.at(1).stockFlags, 0x80000024u);
         }},
        {"missing members read as 0, the data file's limits stay",
         [](Members& m) { m.erase("DPI"), m.erase("Density"), m.erase("Maximum Print Width"); },
         [&](const DeviceData& d) {
             // A missing DPI or print width reads as 0 and overwrites the fixture. A missing
             // Density leaves the fixture's densityMax in place.
             EXPECT_EQ(d.rasterDpiX, 0);
             EXPECT_EQ(d.deviceWidth, 0);
             EXPECT_EQ(d.densityMax, file.densityMax);
         }},
        {"an empty Option array keeps the data file's limits",
         [](Members& m) { m["Speed"] = R"({"Value": 5, "Option": []})"; },
         [&](const DeviceData& d) {
             // An empty Option array yields neither a minimum nor a maximum, so both speed limits
             // keep the fixture's values.
             EXPECT_EQ(d.speedMax, file.speedMax);
             EXPECT_EQ(d.speedMin, file.speedMin);
         }},
        {"members of the wrong type count as missing",
         [](Members& m) {
             // Four values of the wrong type are each treated as absent: the string "203", the
             // non-integer 8000.0, a string inside Option, and the number 1 given for a boolean.
             m["DPI"] = R"("203")", m["Maximum Print Length"] = "8000.0";
             m["Density"] = R"({"Option": ["8"]})", m["RFID"] = "1";
         },
         [&](const DeviceData& d) {
             EXPECT_EQ(d.rasterDpiX, 0);
             EXPECT_EQ(d.deviceLength, 0);
             EXPECT_EQ(d.densityMax, file.densityMax);
             EXPECT_EQ(d.rfid, 0);
         }},
        {"numbers out of their field's range",
         [](Members& m) {
             m["DPI"] = "65739";  // the low 16 bits are 203
             m["Maximum Print Width"] = "3000000", m["Gap High"] = "40";
             m["Density"] = R"({"Option": [0, 70000]})";
             m["DitherLevel"] = "-1", m["PrinterType"] = "99999999999999999999";
         },
         [&](const DeviceData& d) {
             // 65739 is 65536 + 203, so the DPI is cut to 16 bits rather than refused. 3000000 mm
             // is 3e9 um, beyond INT32_MAX, and reads as 0. The gap of 40000 um is stored as
             // int16_t, where it wraps. The out-of-range density and PrinterType keep the
             // fixture's values. DitherLevel −1 falls back to 8.
             EXPECT_EQ(d.rasterDpiX, 203);
             EXPECT_EQ(d.deviceWidth, 0);
             EXPECT_EQ(d.gapHigh, static_cast<int16_t>(40000));
             EXPECT_EQ(d.densityMax, file.densityMax);
             EXPECT_EQ(d.ditherDefault, 8u);
             EXPECT_EQ(d.printerTypeDefault, file.printerTypeDefault);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Members model = shippedModel();
        c.change(model);
        c.check(loadFrom(document(model)));
    }
}

TEST(ModelDatabase, PapersBecomeTheStockList) {
    struct Case {
        const char* what;
        std::string papers;
        std::function<void(const DeviceData&)> check;
    };
    const Case cases[] = {
        {"a paper wider than the model is left out",
         paper("wide", "81", "100") + "," + paper("fits", "80", "100"),
         [](const DeviceData& d) {
             // The model prints 80 mm wide, so the 81 mm paper is dropped and the 80 mm one kept.
             // Index 0 holds USER, which puts "fits" at index 1.
             ASSERT_EQ(d.stockList.size(), 2u);
             EXPECT_EQ(textView(d.stockList[1].name), u"fits");
         }},
        {"names of 32 bytes or more are emptied",
         paper(std::string(31, 'a'), "72", "100") + "," + paper(std::string(32, 'b'), "72", "100"),
         [](const DeviceData& d) {
             // A 31-byte name is kept whole. A 32-byte name still produces an entry, but with an
             // empty name.
             ASSERT_EQ(d.stockList.size(), 3u);
             EXPECT_EQ(textView(d.stockList[1].name), std::u16string(31, u'a'));
             EXPECT_EQ(textView(d.stockList[2].name), u"");
         }},
        {"fractions of millimetres, single precision", paper("f", "72.5", "0.1", "1.25"),
         [](const DeviceData& d) {
             // The millimetres pass through single precision and still land on whole micrometres:
             // 72.5 becomes 72500, 0.1 becomes 100, and 1.25 becomes 1250.
             EXPECT_EQ(d.stockList.at(1).width, 72500);
             EXPECT_EQ(d.stockList.at(1).length, 100);
             EXPECT_EQ(d.stockList.at(1).topMargin, 1250);
         }},
        {"numbers beyond 32 bits count as missing", paper("n", "1e300", "3e6"),
         [](const DeviceData& d) {
             // 1e300 mm and 3e6 mm (3e9 um) both exceed a 32-bit integer once scaled, so width and
             // length become 0.
             EXPECT_EQ(d.stockList.at(1).width, 0);
             EXPECT_EQ(d.stockList.at(1).length, 0);
         }},
        {"no paper fits: no list rather than a nameless empty paper", paper("wide", "90", "100"),
         [](const DeviceData& d) { EXPECT_TRUE(d.stockList.empty()); }},
        {"entries that are not objects are skipped", R"(1, "x", [], )" + paper("p", "50", "60"),
         [](const DeviceData& d) {
             // Entries that are not objects are skipped without ending the list. The first object
             // paper supplies both USER, with its 50000 width, and entry 1.
             ASSERT_EQ(d.stockList.size(), 2u);
             EXPECT_EQ(textView(d.stockList[0].name), u"USER");
             EXPECT_EQ(d.stockList[0].width, 50000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(loadFrom(document(shippedModel(), c.papers)));
    }
}

TEST(ModelDatabase, PaperMarginsIncludeTheDeviceMargins) {
    DeviceData data = test::rasterPrinter();
    // The comma operator chains the four margin assignments into one statement.
    data.marginLeft = 1000, data.marginTop = 2000, data.marginRight = 3000,
    data.marginBottom = 4000;
    const std::string json = document(shippedModel(), paper("p", "72", "100", "2"));
    LoadModelFromJson({reinterpret_cast<const uint8_t*>(json.data()), json.size()}, data, "V", "M");
    const PaperStock& s = data.stockList.at(1);
    // The paper's 2 mm margin (2000 um) is added to each device margin: 1000 + 2000 = 3000, 2000 +
    // 2000 = 4000, and so on.
    EXPECT_EQ(s.leftMargin, 3000);
    EXPECT_EQ(s.topMargin, 4000);
    EXPECT_EQ(s.rightMargin, 5000);
    EXPECT_EQ(s.bottomMargin, 6000);
}

TEST(ModelDatabase, DocumentsThatDoNotParseChangeNothing) {
    const DeviceData file = test::rasterPrinter();
    const std::string cases[] = {
        "",
        "{",
        R"({"Venders": [}])",
        std::string(200000, '['),  // far deeper than any stack would take recursively
        document(shippedModel()) + "trailing",
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json.substr(0, 40));
        const DeviceData data = loadFrom(json);
        // A document that does not parse, even a valid one followed by trailing text, leaves every
        // field equal to the fixture and the stock list empty.
        EXPECT_TRUE(sameFields(data, file));
        EXPECT_TRUE(data.stockList.empty());
    }
}

TEST(ModelDatabase, LastMatchingVendorAndModelWin) {
    // The document is parsed with rapidjson directly, so the search functions can be tested
    // without a loader around them.
    rapidjson::Document doc;
    doc.Parse(R"({"Venders": [
        {"Vender Name": "V", "Models": [{"Model Name": "M", "DPI": 1}], "Papers": [1]},
        {"Vender Name": "W", "Models": []},
        {"Vender Name": "V", "Models": [{"Model Name": "M", "DPI": 2}, {"Model Name": "M", "DPI": 3}]},
        {"Vender Name": 5}]})");
    ASSERT_FALSE(doc.HasParseError());
    // "V" appears twice, and FindVendorModels keeps the later match. That entry has no Papers
    // member, so papers is null. The entry whose name is a number is passed over.
    const VendorEntries v = FindVendorModels(doc, "V");
    EXPECT_EQ(v.papers, nullptr);  // the last matching vendor has none
    // Among the models, the last "M" wins (DPI 3). Names compare case-sensitively, so "m" finds
    // nothing.
    const JsonValue* model = FindModel(v.models, "M");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ((*model)["DPI"].GetInt(), 3);
    EXPECT_EQ(FindModel(v.models, "m"), nullptr);
    EXPECT_EQ(FindVendorModels(doc, "X").models, nullptr);
}

}  // namespace
}  // namespace vem
