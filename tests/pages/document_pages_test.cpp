/*
 * Checks the Graphics, WaterMark and POS pages' control logic without any windows. Each test loads
 * working settings from the fixture's view, builds the controls from them, edits the controls,
 * reads them back, and checks the working settings and the changed state against the fixture's
 * stored settings. The expected numbers pin down trackbar mapping, clamping of values out of range
 * and round trips that keep a dither method with no radio.
 */
#include <gtest/gtest.h>

#include "settings/text.h"
#include "tests/pages/page_fixture.h"
#include "ui/pages/document_pages.h"

namespace vem {
namespace {

using test::PageFixture;

TEST(GraphicsPage, TrackbarsRadiosAndUnmatchedMethods) {
    PageFixture f;
    WorkingSettings w = loadWorkingSettings(f.view());
    GraphicsControls c = graphicsControls(w);
    // These are the trackbar's two ends; -100 and 100 come back, position minus 100.
    c.brightnessPosition = 0;
    c.contrastPosition = 200;
    c.checkedRadio = 1011;  // Stucki
    c.lowResEnhance = true;
    readGraphicsControls(c, w);
    EXPECT_EQ(w.brightness, -100);
    EXPECT_EQ(w.contrast, 100);
    // The Stucki radio reads back as method 3.
    EXPECT_EQ(w.ditherMethod, 3u);
    EXPECT_EQ(w.lowResEnhance, 1);

    w.ditherMethod = 7;  // Bayer has no radio: none checked, and reading keeps it
    c = graphicsControls(w);
    EXPECT_FALSE(c.checkedRadio);
    readGraphicsControls(c, w);
    EXPECT_EQ(w.ditherMethod, 7u);
    // Method 8 does have a radio, 1096.
    EXPECT_EQ(ditherRadioOf(8), 1096);
}

TEST(WatermarkPage, PathChangesAreSeenAndUndone) {
    PageFixture f;
    copyText(f.settings.priv.watermarkPath, u"C:\\logo.bmp");
    WorkingSettings w = loadWorkingSettings(f.view());
    WatermarkControls c = watermarkControls(w);
    c.path = u"C:\\other.bmp";
    readWatermarkControls(c, w);
    // watermarkChanged compares with the stored settings, so putting the old path back, as below,
    // counts as no change.
    EXPECT_TRUE(watermarkChanged(w, f.settings));
    c.path = u"C:\\logo.bmp";
    readWatermarkControls(c, w);
    EXPECT_FALSE(watermarkChanged(w, f.settings));
    EXPECT_FALSE(watermarkPreviewWanted(w));  // not enabled
    c.enabled = true;
    c.scale = 250;  // out of its trackbar's range
    readWatermarkControls(c, w);
    EXPECT_TRUE(watermarkPreviewWanted(w));
    // The out-of-range scale is clamped to 100 on reading.
    EXPECT_EQ(w.watermarkScale, 100);
    EXPECT_TRUE(watermarkChanged(w, f.settings));
}

TEST(PosPage, ListsAmountsAndChangedState) {
    PageFixture f;
    f.settings.priv.feedBeforeWhen = 1;
    f.settings.priv.feedBeforeDistance = 20;
    f.settings.priv.paperSaving = 3;
    WorkingSettings w = loadWorkingSettings(f.view());
    loadPosSettings(w, f.settings);
    PosControls c = posControls(w);
    EXPECT_EQ(c.cashDrawer.items.size(), 7u);
    EXPECT_EQ(c.paperSaving.items[c.paperSaving.selected].text, u"Both");
    EXPECT_EQ(c.density.items.size(), 9u);  // whatever the model's densities
    EXPECT_TRUE(c.feedBeforeEnabled());
    EXPECT_FALSE(posChanged(w, f.settings));

    c.feedBeforeWhen.selected = 0;  // "None" disables the amount but keeps it
    c.feedAfterDistance = u"250";
    // Clamping works on the control's text, so "250" becomes "100" before anything is read.
    clampFeedAmounts(c);
    EXPECT_EQ(c.feedAfterDistance, u"100");
    c.density.selected = 5;
    readPosControls(c, w);
    EXPECT_FALSE(c.feedBeforeEnabled());
    // The before distance keeps 20 even though "None" is chosen.
    EXPECT_EQ(w.feedBeforeDistance, 20);
    EXPECT_EQ(w.feedAfterDistance, 100);
    EXPECT_EQ(w.printDensity, 5u);
    EXPECT_TRUE(posChanged(w, f.settings));
    // Storing copies the working settings into the fixture's settings, after which posChanged is
    // false again.
    storePosSettings(w, f.settings);
    EXPECT_FALSE(posChanged(w, f.settings));
    EXPECT_EQ(f.settings.priv.feedBeforeWhen, 0);
    EXPECT_EQ(f.settings.priv.printDensity, 5u);
}

}  // namespace
}  // namespace vem
