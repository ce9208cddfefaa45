/*
 * Checks the driver model table and how a job's media, darkness and speed requests become driver
 * settings. model() loads the table once through loadDriverModels and finds a model by its driver
 * name. A missing name fails the test and falls back to the first model, so the caller still gets
 * a reference to work with.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printerapp/driver_models.h"
#include "printerapp/job_media.h"

namespace vem::printerapp {
namespace {

const DriverModel& model(std::string_view driver) {
    static const std::vector<DriverModel> models = loadDriverModels();
    for (const DriverModel& m : models) {
        if (m.driver == driver) return m;
    }
    ADD_FAILURE() << "no driver " << driver;
    return models.front();
}

TEST(JobMedia, ModelsBecomeDriversWithTheirPapersAndRanges) {
    const DriverModel& zpl = model("generic_4in_zpl_label_203dpi");
    EXPECT_EQ(zpl.vemDriver, "Generic 4in ZPL Label 203dpi");
    EXPECT_EQ(zpl.language, Language::Zpl);
    ASSERT_FALSE(zpl.media.empty());
    EXPECT_EQ(zpl.media.front().pwgName, "om_4in-x-6in-label_101.6x152.4mm");
    EXPECT_EQ(zpl.customMax, "custom_max_104x1000mm");
    EXPECT_EQ(std::string(rawFormat(zpl.language)), "application/vnd.zebra-zpl");
    // The record's paper length is 16 bits of tenths of a millimetre.
    EXPECT_EQ(model("kalto_ktl-pr100").customMax, "custom_max_80x3276.7mm");
    const ModelRanges r = modelRanges(zpl);
    // Speeds are in hundredths of a millimetre per second: 2 in/s is 2 × 25.4 mm, so 5080; 15240
    // is 6 in/s.
    EXPECT_EQ(r.speedMin, 5080);  // 2 in/s
    EXPECT_EQ(r.speedMax, 15240);
    EXPECT_EQ(r.darknessLevels, 16);
    EXPECT_EQ(modelRanges(model("kalto_ktl-pr100")).speedMax, 0);  // one speed: none offered
}

TEST(JobMedia, MediaDarknessAndSpeedBecomeSettings) {
    struct Case {
        const char* name;
        JobMedia media;
        bool ok;
        std::vector<std::string> settings;
    };
    // Each JobMedia gives the paper name, its width and length in hundredths of a millimetre,
    // whether the paper was asked for, then darkness and speed; fields left out take their
    // defaults.
    const Case cases[] = {
        {"the default paper, not asked for",
         {"om_4in-x-6in-label_101.6x152.4mm", 10160, 15240},
         true,
         {}},
        {"a stock by its size name",
         {"om_2in-x-1in-label_50.8x25.4mm", 5080, 2540, true},
         true,
         {"dmFormName=2in x 1in Label"}},
        {"a custom size",
         {"custom_60x40mm", 6000, 4000, true},
         true,
         {"dmPaperSize=256", "dmPaperWidth=600", "dmPaperLength=400"}},
        {"a custom size wider than the printer", {"custom_105x40mm", 10500, 4000, true}, false, {}},
        {"a custom size below 10 mm", {"custom_60x9mm", 6000, 900, true}, false, {}},
        {"darkest", {"", 0, 0, false, 100}, true, {"printDensity=16"}},
        {"lightest", {"", 0, 0, false, -100}, true, {"printDensity=1"}},
        {"a speed of 4 in/s", {"", 0, 0, false, 0, 10160}, true, {"printSpeed=400"}},
        {"a speed above the model's", {"", 0, 0, false, 0, 20000}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> settings;
        std::string error;
        // All cases use the ZPL model. Darkness from -100 to 100 is spread over its 16 levels, so
        // the two ends give 16 and 1. A custom size goes out in tenths of a millimetre, so 6000
        // becomes 600. Sizes wider than its 104 mm custom maximum or under 10 mm are refused, and
        // so is a speed above 15240, while 10160 (4 in/s) becomes printSpeed=400.
        EXPECT_EQ(mediaSettings(model("generic_4in_zpl_label_203dpi"), c.media, settings, error),
                  c.ok);
        if (c.ok) {
            EXPECT_EQ(settings, c.settings);
        }
        // Every refusal must leave an error text and every success an empty one; the settings of a
        // refused case are not checked.
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
}

}  // namespace
}  // namespace vem::printerapp
