/*
 * Tests for the page setup page's working settings and for the paper editing dialog, each built
 * over a fresh PageFixture. loadWorkingSettings copies the sheet into a WorkingSettings,
 * pageSetupChanged compares one back against the sheet, and storeWorkingSettings writes one into
 * it. PageSetupPage fills its controls from the sheet, reads them into the working settings only
 * after setReady, and stores them on apply. EditPaperDialog opens a stock by name from a stock
 * list, and accept saves through a StockStore, here a ListStockStore that records each call.
 */
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "settings/text.h"
#include "tests/pages/page_fixture.h"
#include "ui/pages/edit_paper.h"
#include "ui/pages/page_setup.h"

namespace vem {
namespace {

using test::PageFixture;

TEST(WorkingSettings, LoadStoreAndChangedState) {
    PageFixture f;
    f.settings.priv.paperSaving = 3;
    f.settings.priv.colorAdjustment.caContrast = 20;
    WorkingSettings w = loadWorkingSettings(f.view());
    EXPECT_EQ(textView(w.stockName), u"Label 40x30");
    EXPECT_EQ(w.contrast, 20);
    EXPECT_EQ(w.paperSaving, 0u);  // the point-of-sale page loads it
    EXPECT_FALSE(pageSetupChanged(w, f.view()));

    // Every field the page compares makes it changed on its own.
    const std::function<void(WorkingSettings&)> edits[] = {
        [](auto& w) { copyText(w.stockName, u"Receipt"); },
        [](auto& w) { w.brightness = 5; },
        [](auto& w) { w.ditherMethod = 3; },
        [](auto& w) { w.copies = 2; },
        [](auto& w) { w.orientation = 2; },
        [](auto& w) { w.optionFlags ^= kOptionMirror; },
        [](auto& w) { w.horizontalOffset = 100; },
        [](auto& w) { w.scalingMode = 2; },
        [](auto& w) { w.printWidth += 1; },
        [](auto& w) { w.lowResEnhance = 1; },
        [](auto& w) { w.printSpeed = 400; },
        [](auto& w) { w.printDensity = 2; },
        [](auto& w) { w.feedOffset += 1; },
        [](auto& w) { w.postActionInterval += 1; },
    };
    // Each edit starts from its own copy of the unchanged settings, so exactly one field differs
    // per check; the index in the message names the edit that failed.
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        WorkingSettings edited = w;
        edits[i](edited);
        EXPECT_TRUE(pageSetupChanged(edited, f.view())) << "edit " << i;
    }

    // The paperSaving of 2 must not reach the sheet, which keeps its 3. Once stored, the edited
    // settings compare equal to the sheet again.
    WorkingSettings edited = w;
    copyText(edited.stockName, u"Receipt");
    edited.copies = 3;
    edited.paperSaving = 2;
    storeWorkingSettings(edited, f.view());
    EXPECT_EQ(textView(f.currentPaper.name), u"Receipt");
    EXPECT_EQ(textView(f.settings.dm.dmFormName), u"Receipt");
    EXPECT_EQ(f.settings.dm.dmCopies, 3);
    EXPECT_EQ(f.settings.priv.paperSaving, 3u);  // stored by its own page only
    EXPECT_FALSE(pageSetupChanged(edited, f.view()));
}

// With the current paper's name emptied, the stock name comes from the devmode form name instead.
TEST(WorkingSettings, StockNameFallsBackToTheFormName) {
    PageFixture f;
    f.currentPaper.name[0] = 0;
    copyText(f.settings.dm.dmFormName, u"Receipt");
    EXPECT_EQ(textView(loadWorkingSettings(f.view()).stockName), u"Receipt");
}

TEST(PageSetup, FillsListsFromTheSheet) {
    PageFixture f;
    f.settings.priv.printSpeed = 400;
    f.settings.priv.printDensity = 2;
    f.settings.priv.scalingMode = 2;
    WorkingSettings w;
    PageSetupPage page(f.view(), w);
    const auto& c = page.controls();
    ASSERT_EQ(c.stock.items.size(), 3u);
    EXPECT_EQ(c.stock.items[1].text, u"Label 40x30 (40.0 mm x 30.0 mm)");
    EXPECT_EQ(c.stock.items[2].text, u"Receipt (54.0 mm x 0.0 mm)");  // printable width
    EXPECT_EQ(c.stock.selected, 1);
    ASSERT_EQ(c.speed.items.size(), 4u);
    EXPECT_EQ(c.speed.items[1].text, u"2.00 in/s(50.8 mm/s)");
    EXPECT_EQ(c.speed.selected, 2);
    ASSERT_EQ(c.density.items.size(), 5u);
    EXPECT_EQ(c.density.items[1].text, u"0");
    EXPECT_EQ(c.density.selected, 2);
    EXPECT_EQ(c.scaling.items[c.scaling.selected].text, u"Scale to the print width");
    EXPECT_EQ(c.copiesRange.high, 99);
    EXPECT_EQ(c.horizontalRange.high, 400);
    EXPECT_TRUE(c.deleteEnabled);
    EXPECT_TRUE(c.stockEditable);
}

// Index 0 matches the fixture's orientation 1 without the half turn, so it is the only direction
// that leaves the page unchanged. The other three each differ in orientation, half turn or both.
TEST(PageSetup, DirectionsStoreOrientationAndHalfTurn) {
    struct Case {
        int index;
        int16_t orientation;
        bool halfTurn;
        int angle;
    };
    const Case cases[] = {
        {0, 1, false, 0}, {1, 2, false, 270}, {2, 1, true, 180}, {3, 2, true, 90}};
    for (const Case& c : cases) {
        PageFixture f;
        WorkingSettings w;
        PageSetupPage page(f.view(), w);
        page.setReady();
        page.controls().direction.selected = c.index;
        const Refresh r = page.refresh();
        EXPECT_EQ(w.orientation, c.orientation) << c.index;
        EXPECT_EQ((w.optionFlags & kOptionHalfTurn) != 0, c.halfTurn) << c.index;
        ASSERT_TRUE(r.preview);
        EXPECT_EQ(r.preview->angle, c.angle) << c.index;
        EXPECT_EQ(r.changed, c.index != 0) << c.index;
    }
}

// Before setReady, refresh ignores edited controls, so the typed "7" changes nothing. After
// setReady the same text counts, apply stores it, and the page compares unchanged again.
TEST(PageSetup, ReadingBeforeReadyChangesNothing) {
    PageFixture f;
    WorkingSettings w;
    PageSetupPage page(f.view(), w);
    page.controls().copies = u"7";
    EXPECT_FALSE(page.refresh().changed);
    page.setReady();
    EXPECT_TRUE(page.refresh().changed);
    page.apply();
    EXPECT_EQ(f.settings.dm.dmCopies, 7);
    EXPECT_FALSE(page.refresh().changed);
}

// 333 matches none of 200, 400 or 600, so item 0 is selected, and applying that item stores a
// speed of 0.
TEST(PageSetup, UnknownStoredSpeedAppliesAsPrinterSetting) {
    PageFixture f;
    f.settings.priv.printSpeed = 333;
    WorkingSettings w;
    PageSetupPage page(f.view(), w);
    EXPECT_EQ(page.controls().speed.selected, 0);
    page.setReady();
    page.apply();
    EXPECT_EQ(f.settings.priv.printSpeed, 0u);
}

// Unit 2 shows inches. 1.01 in x 25.4 = 25.654 mm, stored in thousandths as 25654. Clamping limits
// the vertical offset to the 30 mm label length: 30 / 25.4 = 1.181, shown as 1.18.
TEST(PageSetup, InchOffsetsAndClamping) {
    PageFixture f;
    f.properties.measureUnit = 2;
    WorkingSettings w;
    PageSetupPage page(f.view(), w);
    page.setReady();
    page.controls().horizontalOffset = u"1.01";
    page.readControls();
    EXPECT_EQ(w.horizontalOffset, 25654);
    page.controls().verticalOffset = u"9";  // beyond the 30 mm label
    page.clampOffsets();
    EXPECT_EQ(page.controls().verticalOffset, u"1.18");
}

// The lock setting turns off both editing and deleting stocks. For the USER stock, deleting stays
// off, and the custom size given to the page replaces the stored 72 x 100 mm in its item text.
TEST(PageSetup, LockAndCustomPaperDisableStockEditing) {
    PageFixture f;
    f.properties.ppFlags = kLockDriverSettings;
    WorkingSettings w;
    PageSetupPage locked(f.view(), w);
    EXPECT_FALSE(locked.controls().stockEditable);
    EXPECT_FALSE(locked.controls().deleteEnabled);

    PageFixture g;
    copyText(g.currentPaper.name, u"USER");
    PageSetupPage user(g.view(), w, CustomSize{50000, 25000});
    EXPECT_FALSE(user.controls().deleteEnabled);
    EXPECT_EQ(user.controls().stock.items[0].text, u"USER (50.0 mm x 25.0 mm)");
}

// Building the page writes the offset into the sheet as well as the control. For Receipt's 2 mm
// margin, alignment 1 gives +2000 and alignment 2 gives -2000.
TEST(PageSetup, AlignedPrintersStartAtTheMargin) {
    for (int alignment : {1, 2}) {
        PageFixture f;
        f.device.paperAlignment = int16_t(alignment);
        copyText(f.currentPaper.name, u"Receipt");
        WorkingSettings w;
        PageSetupPage page(f.view(), w);
        EXPECT_EQ(f.settings.priv.horizontalOffset, alignment == 1 ? 2000 : -2000);
        EXPECT_EQ(page.controls().horizontalOffset, alignment == 1 ? u"2.0" : u"-2.0");
    }
}

// Each case opens a stock (an empty name means a new one), types a name and a 45 x 25.5 mm size,
// and accepts into a store that starts with the three fixture stocks. Saving onto another stock's
// name drops the opened "Receipt" and overwrites "Label 40x30" in place, which leaves two stocks.
// Every saved stock comes out as a selectable gap label.
TEST(EditPaper, NamesMoveOrOverwriteStocks) {
    struct Case {
        const char* what;
        std::u16string_view opened;
        std::u16string_view newName;
        std::vector<std::u16string_view> expected;  // names after saving
    };
    const Case cases[] = {
        {"new stock", u"", u"Tag", {u"USER", u"Label 40x30", u"Receipt", u"Tag"}},
        {"same name", u"Receipt", u"Receipt", {u"USER", u"Label 40x30", u"Receipt"}},
        {"rename", u"Receipt", u"Slip", {u"USER", u"Label 40x30", u"Slip"}},
        {"onto another", u"Receipt", u"Label 40x30", {u"USER", u"Label 40x30"}},
    };
    for (const Case& c : cases) {
        PageFixture f;
        EditPaperDialog dialog(c.opened, f.stocks(), f.device, MeasureUnit::Millimetre);
        dialog.controls().name = c.newName;
        dialog.controls().width = u"45";
        dialog.controls().length = u"25.5";
        test::ListStockStore store(f.stocks());
        ASSERT_EQ(dialog.accept(store), std::u16string(c.newName)) << c.what;
        const auto& stocks = store.stocks;
        ASSERT_EQ(stocks.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < stocks.size(); ++i) {
            EXPECT_EQ(textView(stocks[i].name), c.expected[i]) << c.what;
        }
        const auto saved = std::find_if(stocks.begin(), stocks.end(), [&](const PaperStock& s) {
            return textView(s.name) == c.newName;
        });
        ASSERT_NE(saved, stocks.end()) << c.what;
        EXPECT_EQ(saved->width, 45000) << c.what;
        EXPECT_EQ(saved->length, 25500) << c.what;
        EXPECT_EQ(saved->stockFlags, kStockGapLabel | kStockSelectable) << c.what;
    }
}

// A new dialog is named "New paper" and copies the first stock, USER, whose width is 72 mm. USER's
// name cannot be edited. "Receipt" shows its printable 54 mm width, and a typed 5 mm is raised to
// the 10 mm minimum.
TEST(EditPaper, ShownStockLimitsAndFailures) {
    PageFixture f;
    EditPaperDialog fresh(u"", f.stocks(), f.device, MeasureUnit::Millimetre);
    EXPECT_EQ(fresh.controls().name, u"New paper");
    EXPECT_EQ(fresh.controls().width, u"72.0");  // a copy of the first stock
    EXPECT_EQ(fresh.controls().widthRange.low, 100);

    EditPaperDialog user(u"USER", f.stocks(), f.device, MeasureUnit::Inch);
    EXPECT_FALSE(user.controls().nameEditable);
    EXPECT_EQ(user.controls().lengthRange.high, 2580118);

    EditPaperDialog narrow(u"Receipt", f.stocks(), f.device, MeasureUnit::Millimetre);
    EXPECT_EQ(narrow.controls().width, u"54.0");
    narrow.controls().width = u"5";
    EXPECT_EQ(narrow.stockFromControls().width, 10000);  // the model's minimum label width
    narrow.controls().width = u"9.999";
    f.device.minLabelWidth = 0;
    // 9.999 mm fails the preview while exactly 10 mm passes it.
    EXPECT_FALSE(narrow.previewStock());
    narrow.controls().width = u"10";
    EXPECT_TRUE(narrow.previewStock());

    // A name of 40 characters keeps 31 and its terminator.
    narrow.controls().name = std::u16string(40, u'n');
    EXPECT_EQ(textView(narrow.stockFromControls().name).size(), kStockNameChars - 1);

    // Saving fails on a missing list; the old name is then left alone.
    test::ListStockStore none({});
    EXPECT_FALSE(narrow.accept(none));
    // The one recorded call is the failed save; no remove follows it.
    EXPECT_EQ(none.calls.size(), 1u);
}

}  // namespace
}  // namespace vem
