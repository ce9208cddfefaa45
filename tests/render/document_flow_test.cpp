#include "render/document_flow.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cstring>
#include "platform/errors.h"
#include "render/output/process_state.h"
#include "settings/text.h"
#include "tests/render/render_fixture.h"
#include "tests/support/escpos_decoder.h"
#include "tests/support/hex_compare.h"

namespace vem::test {
namespace {

bool contains(const std::vector<uint8_t>& bytes, std::vector<uint8_t> part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

const std::vector<uint8_t> kReset = {0x1B, 0x40};  // ESC @, the job start

TEST(JobIds, ANewIdStartsAJobAndTheSameIdRepeatsIt) {
    ProcessState state;               // a fresh process
    EXPECT_FALSE(state.beginJob(0));  // the first document with id 0 counts as a repeat
    EXPECT_TRUE(state.repeatedJob());
    EXPECT_TRUE(state.beginJob(5));
    EXPECT_FALSE(state.repeatedJob());
    EXPECT_TRUE(state.beginJob(6));
    EXPECT_FALSE(state.beginJob(6));
    EXPECT_TRUE(state.repeatedJob());
    EXPECT_EQ(state.lastJobId(), 6);
}

TEST(DocumentFlow, RepeatedJobIdSendsNoJobCommandsButStillPrintsItsPages) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    const auto first = fixture.printDocument(*dc, 105, {blackBox(10, 10, 40, 40)});
    const auto second = fixture.printDocument(*dc, 106, {blackBox(10, 10, 40, 40)});
    const auto repeat = fixture.printDocument(*dc, 106, {blackBox(10, 10, 40, 40)});
    for (const auto* doc : {&first, &second}) {
        EXPECT_TRUE(contains(doc->bytes, kReset));
        EXPECT_TRUE(doc->ended);
    }
    EXPECT_FALSE(contains(repeat.bytes, kReset));
    EXPECT_TRUE(repeat.ended);
    // The pages of the repeated document reach the printer.
    const DecodedStream decoded = decodeEscPos(repeat.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.pages.size(), 1u);
}

TEST(DocumentFlow, TestPageIsHalftonedWithTheAdaptiveThreshold) {
    RenderFixture fixture;
    auto dc = fixture.enable([](Devmode& r) { r.priv.ditherMethod = 0; });
    ASSERT_TRUE(dc);
    fixture.printDocument(*dc, 201, {blankPage()}, u"Test Page");
    EXPECT_EQ(dc->settings.priv.ditherMethod, 1u);
    auto other = fixture.enable([](Devmode& r) { r.priv.ditherMethod = 0; });
    fixture.printDocument(*other, 202, {blankPage()}, u"测试页");
    EXPECT_EQ(other->settings.priv.ditherMethod, 1u);
    auto plain = fixture.enable([](Devmode& r) { r.priv.ditherMethod = 0; });
    fixture.printDocument(*plain, 203, {blankPage()}, u"Test Pages");
    EXPECT_EQ(plain->settings.priv.ditherMethod, 0u);
}

TEST(DocumentFlow, AFailedSpoolerWriteStopsTheJobAndIsReported) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    fixture.printer.writeBudget = 0;
    const auto doc = fixture.printDocument(*dc, 301, {blackBox(0, 0, 100, 100), blankPage()});
    EXPECT_TRUE(doc.bytes.empty());
    EXPECT_FALSE(doc.ended);
    EXPECT_EQ(platform::lastError(), platform::kErrorWriteFault);
    EXPECT_TRUE(dc->failed());
    // Nothing more reaches the spooler for the rest of the context's life.
    fixture.printer.writeBudget.reset();
    const uint32_t callsBefore = fixture.printer.writeCalls;
    const auto later = fixture.printDocument(*dc, 302, {blackBox(0, 0, 100, 100)});
    EXPECT_EQ(fixture.printer.writeCalls, callsBefore);
    EXPECT_FALSE(later.ended);
}

TEST(DocumentFlow, CurrentPaperTakesItsSizesFromTheStockOfItsName) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    // A list whose second stock has the current paper's name but another length.
    PaperStock stocks[2] = {};
    copyText(stocks[0].name, u"Other");
    stocks[0].width = 50000;
    stocks[0].length = 50000;
    stocks[1] = stocks[0];
    std::memcpy(stocks[1].name, dc->paper.name, sizeof stocks[1].name);
    stocks[1].width = 60000;
    stocks[1].length = 123000;
    stocks[1].leftMargin = 1000;
    stocks[1].stockFlags = kStockGapLabel;
    std::vector<uint8_t> forms(sizeof stocks);
    std::memcpy(forms.data(), stocks, sizeof stocks);
    fixture.printer.put(u"FORMS", platform::kRegBinary, forms);
    dc->settings.dm.dmPaperSize = 257;  // not the custom paper
    fixture.printDocument(*dc, 401, {blankPage()});
    EXPECT_EQ(dc->paper.width, 60000);
    EXPECT_EQ(dc->paper.length, 123000);
    EXPECT_EQ(dc->paper.imageLeft, 1000);
    EXPECT_EQ(dc->paper.stockFlags, kStockGapLabel);
}

}  // namespace
}  // namespace vem::test
