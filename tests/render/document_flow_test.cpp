/*
 * Drives whole documents through a RenderFixture device context and checks what reaches the
 * fixture's spooler. The checks cover job-start bytes, page output, error handling, paper
 * selection from the FORMS list and capture files. Each test enables a context, sometimes with
 * Devmode changes, then calls printDocument with a job id, a list of page painters and sometimes a
 * document name. It then compares the returned bytes and ended flag, the fixture printer's
 * counters, and the context's settings and paper. ProcessState's job-id bookkeeping is tested on
 * its own first, since a repeated id decides whether the ESC @ reset is sent.
 */
#include "render/document_flow.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <cstring>
#include "decoders/escpos_decoder.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "render/output/process_state.h"
#include "settings/text.h"
#include "tests/render/render_fixture.h"
#include "tests/support/hex_compare.h"

namespace vem::test {
namespace {

// True when part occurs as one contiguous run inside bytes; an empty part counts as found in any
// non-empty bytes, because std::search then returns begin.
bool contains(const std::vector<uint8_t>& bytes, std::vector<uint8_t> part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// Whether a document's bytes contain this pair is how the tests tell if job commands were sent.
const std::vector<uint8_t> kReset = {0x1B, 0x40};  // ESC @, the job start

// The sequence 0, 5, 6, 6 shows beginJob returns false and sets repeatedJob for an id equal to the
// previous one, including 0 on a fresh state, while lastJobId keeps the latest id either way.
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

// Jobs 105 and 106 each start a new job, so both carry ESC @; the second 106 is a repeat, so its
// bytes lack the reset, yet the document still ends.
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

// Only the titles "Test Page" and "测试页" switch ditherMethod from 0 to 1; "Test Pages" keeps 0, so
// a title that merely starts with "Test Page" does not match.
TEST(DocumentFlow, TestPageIsHalftonedWithTheAdaptiveThreshold) {
    RenderFixture fixture;
    auto dc = fixture.enable([](Devmode& r) { r.priv.ditherMethod = 0; });
    ASSERT_TRUE(dc);
    fixture.printDocument(*dc, 201, {blankPage()}, u"Test Page");
    // The change is written into the context's own settings, so it is still visible after the
    // document ends.
    EXPECT_EQ(dc->settings.priv.ditherMethod, 1u);
    auto other = fixture.enable([](Devmode& r) { r.priv.ditherMethod = 0; });
    fixture.printDocument(*other, 202, {blankPage()}, u"测试页");
    EXPECT_EQ(other->settings.priv.ditherMethod, 1u);
    auto plain = fixture.enable([](Devmode& r) { r.priv.ditherMethod = 0; });
    fixture.printDocument(*plain, 203, {blankPage()}, u"Test Pages");
    EXPECT_EQ(plain->settings.priv.ditherMethod, 0u);
}

// A writeBudget of 0 makes the fixture printer refuse the first write, so none of the two pages is
// sent and the document never ends; the last error is the write fault and the context is marked
// failed.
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
    // The budget is lifted, yet writeCalls does not move: once failed, the context sends nothing
    // at all, not even a job start.
    EXPECT_EQ(fixture.printer.writeCalls, callsBefore);
    EXPECT_FALSE(later.ended);
}

// FORMS holds a raw array of PaperStock records. Printing picks the record whose name equals
// dc->paper.name and takes its width, length, leftMargin (as imageLeft) and stockFlags, passing
// over the "Other" record.
TEST(DocumentFlow, CurrentPaperTakesItsSizesFromTheStockOfItsName) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    // A list whose second stock has the current paper's name but another length.
    PaperStock stocks[2] = {};
    copyText(stocks[0].name, u"Other");
    stocks[0].width = 50000;
    stocks[0].length = 50000;
    // Copying the first record and then overwriting the name and sizes keeps every other field
    // equal, so only the name can decide which record matches.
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

// With kCustomPaperNumber the Devmode's width and length (500 -> 50000 µm) decide the paper rather
// than the "Roll" record in FORMS. paperSaving 3 trims each page, and three jobs in a row check
// that the trimmed sizes never replace dc->paper.
TEST(DocumentFlow, ACustomPaperKeepsItsSizeFromDocumentToDocument) {
    RenderFixture fixture;
    PaperStock stock{};
    copyText(stock.name, u"Roll");
    stock.width = 80000;
    stock.length = 100000;
    std::vector<uint8_t> forms(sizeof stock);
    std::memcpy(forms.data(), &stock, sizeof stock);
    fixture.printer.put(u"FORMS", platform::kRegBinary, forms);
    auto dc = fixture.enable([](Devmode& r) {
        r.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        r.dm.dmPaperSize = kCustomPaperNumber;
        r.dm.dmPaperWidth = 500;   // 50 mm
        r.dm.dmPaperLength = 600;  // 60 mm
        r.priv.paperSaving = 3;
    });
    ASSERT_TRUE(dc);
    for (uint32_t job : {711u, 712u, 713u}) {
        // Each page is trimmed to its mark, and the pages record their printed sizes.
        fixture.printDocument(*dc, job, {blackBox(0, 40, 20, 10)});
        EXPECT_EQ(dc->paper.width, 50000) << job;
        EXPECT_EQ(dc->paper.length, 60000) << job;
    }
}

// The capture files in a folder by the document name they start with (the numbering depends on
// how many files the process has closed before).
std::map<std::string, std::vector<uint8_t>> captureFiles(std::u16string_view folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(platform::nativePath(folder))) {
        const std::string name = entry.path().filename().string();
        // Keying by the text before the first '_' or '.' drops the numbering, so a file named like
        // again_7 is filed under "again"; a later file with the same prefix replaces an earlier
        // one.
        files[name.substr(0, name.find_first_of("_."))] =
            platform::readWholeFile(entry.path(), 1 << 24).value_or(std::vector<uint8_t>{});
    }
    return files;
}

// kRecordPrinterCode in PPDataFlags turns on capture files in LogFolder. The repeated job 611
// leaves its file open, a second context ends job 612 with logging off, then logging returns for
// 613. The repeat's file must hold exactly its bytes, job 613's likewise, and the quiet document
// gets none.
TEST(DocumentFlow, AJobEndClosesTheCaptureFileARepeatedDocumentLeftOpen) {
    RenderFixture fixture;
    fixture.printer.putDword(u"PPDataFlags", kRecordPrinterCode);
    fixture.printer.putString(u"LogFolder", u"c:\\held");
    std::filesystem::remove_all(platform::nativePath(u"c:\\held"));  // a root kept between runs
    std::vector<uint8_t> again;
    {
        auto dc = fixture.enable();
        ASSERT_TRUE(dc);
        fixture.printDocument(*dc, 611, {blankPage()}, u"first");
        // The same job id again: its capture file stays open past the document's end.
        again = fixture.printDocument(*dc, 611, {blackBox(0, 0, 8, 8)}, u"again").bytes;
    }
    // Another context ends a job without logging: the open file closes all the same.
    fixture.printer.putDword(u"PPDataFlags", 0);
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    fixture.printDocument(*dc, 612, {blankPage()}, u"quiet");
    // Logging is turned back on before job 613, whose own capture file must match its bytes.
    fixture.printer.putDword(u"PPDataFlags", kRecordPrinterCode);
    const auto next = fixture.printDocument(*dc, 613, {blackBox(0, 0, 30, 30)}, u"next");

    const auto files = captureFiles(u"c:\\held");
    ASSERT_EQ(files.count("again"), 1u);
    EXPECT_EQ(files.at("again"), again);
    ASSERT_EQ(files.count("next"), 1u);
    EXPECT_EQ(files.at("next"), next.bytes);
    EXPECT_EQ(files.count("quiet"), 0u);
}

}  // namespace
}  // namespace vem::test
