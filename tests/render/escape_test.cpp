/*
 * Calls vem::escape directly on an enabled context to check the three escapes it answers.
 * QUERYESCSUPPORT reports which codes are supported, and SETCOPYCOUNT clamps the copy count and
 * stores it in the Devmode. PASSTHROUGH sends length-prefixed raw bytes to the spooler. The
 * PASSTHROUGH tests first need an open spooler document, started by hand or by starting a first
 * page. They also check that raw data follows any page bytes still held in dc->output.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "render/document_flow.h"
#include "render/page_pipeline.h"
#include "tests/render/render_fixture.h"
#include "tests/support/hex_compare.h"

namespace vem::test {
namespace {

// Passes the asked code as a 4-byte input; a supported code gives 1 and anything else 0.
ULONG query(DeviceContext& dc, uint32_t escape) {
    return vem::escape(dc, QUERYESCSUPPORT, 4, &escape, 0, nullptr);
}

TEST(Escapes, QuerySupport) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    EXPECT_EQ(query(*dc, QUERYESCSUPPORT), 1u);
    EXPECT_EQ(query(*dc, PASSTHROUGH), 1u);
    EXPECT_EQ(query(*dc, SETCOPYCOUNT), 1u);
    EXPECT_EQ(query(*dc, 4242), 0u);
    // With maxCopies 1, SETCOPYCOUNT is reported as unsupported, so its support follows the
    // device's copy limit.
    dc->device.maxCopies = 1;
    EXPECT_EQ(query(*dc, SETCOPYCOUNT), 0u);
    uint32_t asked = PASSTHROUGH;
    // An input shorter than 4 bytes or a null input is answered with 0; an unknown escape also
    // sets kErrorInvalidFunction.
    EXPECT_EQ(vem::escape(*dc, QUERYESCSUPPORT, 2, &asked, 0, nullptr), 0u);
    EXPECT_EQ(vem::escape(*dc, QUERYESCSUPPORT, 4, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(vem::escape(*dc, 4242, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidFunction);
}

TEST(Escapes, SetCopyCount) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    dc->device.maxCopies = 10;
    // With maxCopies 10, each asked count is clamped to 1..10, stored in dmCopies and echoed as a
    // 4-byte int in the output: 50 gives 10, 3 gives 3, and -5 gives 1.
    struct Case {
        int32_t asked;
        ULONG result;
        int16_t copies;
    };
    // 0x10000 cuts to 0 in 16 bits and 0x18000 to a negative count: both print one copy.
    for (const Case c : {Case{50, 1, 10}, Case{3, 1, 3}, Case{0x10000, 1, 1}, Case{0x18000, 1, 1},
                         Case{-5, 1, 1}}) {
        SCOPED_TRACE(c.asked);
        int32_t out = -1;
        EXPECT_EQ(vem::escape(*dc, SETCOPYCOUNT, 4, &c.asked, sizeof out, &out), c.result);
        EXPECT_EQ(dc->settings.dm.dmCopies, c.copies);
        EXPECT_EQ(out, c.copies);
    }
    // Asking for 0 copies with no output buffer returns 0 and leaves dmCopies at 7.
    const int32_t zero = 0;
    dc->settings.dm.dmCopies = 7;
    EXPECT_EQ(vem::escape(*dc, SETCOPYCOUNT, 4, &zero, 0, nullptr), 0u);
    EXPECT_EQ(dc->settings.dm.dmCopies, 7);
    uint8_t small[2] = {0xAA, 0xAA};  // the result is copied only as far as the output reaches
    const int32_t two = 2;
    EXPECT_EQ(vem::escape(*dc, SETCOPYCOUNT, 4, &two, sizeof small, small), 1u);
    // The two bytes copied are the first two of the int32 2 in this host's byte order.
    EXPECT_EQ(small[0], 2);
    EXPECT_EQ(small[1], 0);
}

// After startDoc, PASSTHROUGH writes without any page. The first two bytes are a little-endian
// length, here 3, and only the bytes after them reach the document; that length is the return
// value.
TEST(Escapes, PassThroughWritesStraightToTheSpooler) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    fixture.surface(*dc);
    fixture.printer.startDoc(u"raw", u"RAW");
    const auto good = fromHex("03 00 1B 40 0A");
    EXPECT_EQ(vem::escape(*dc, PASSTHROUGH, ULONG(good.size()), good.data(), 0, nullptr), 3u);
    EXPECT_BYTES_EQ(fromHex("1B 40 0A"), fixture.printer.documents.back());

    struct Bad {
        std::vector<uint8_t> input;
        uint32_t error;
    };
    // A declared length 5 with only 2 bytes after it is invalid data, and so is length 0 with a
    // byte after it. An input holding only the length is an invalid parameter. None of them writes
    // anything, as the final size of 3 shows.
    for (const Bad& b : {Bad{fromHex("05 00 1B 40"), platform::kErrorInvalidData},
                         Bad{fromHex("00 00 1B"), platform::kErrorInvalidData},
                         Bad{fromHex("01 00"), platform::kErrorInvalidParameter}}) {
        platform::setLastError(0);
        EXPECT_EQ(vem::escape(*dc, PASSTHROUGH, ULONG(b.input.size()), b.input.data(), 0, nullptr),
                  0u);
        EXPECT_EQ(platform::lastError(), b.error);
    }
    // A null buffer with a nonzero size is refused as an invalid parameter.
    EXPECT_EQ(vem::escape(*dc, PASSTHROUGH, 8, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidParameter);
    fixture.printer.endDoc();
    EXPECT_EQ(fixture.printer.documents.back().size(), 3u);
}

// After sendPage the page's bytes stay in dc->output, so held() is above zero. A PASSTHROUGH first
// flushes them, so the spooler sees the job's ESC @, the page and then the raw bytes, and nothing
// stays held.
TEST(Escapes, PassThroughFollowsThePagesStillHeldForTheSpooler) {
    RenderFixture fixture;
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    SURFOBJ& so = fixture.startFirstPage(*dc, 901, u"raw");
    blackBox(0, 0, 20, 20)(so);
    ASSERT_TRUE(sendPage(*dc, so));
    const std::size_t held = dc->output->held();
    ASSERT_GT(held, 0u);

    // A cut sent after the page reaches the printer after it, and after the job's ESC @.
    const auto cut = fromHex("02 00 1B 69");
    EXPECT_EQ(vem::escape(*dc, PASSTHROUGH, ULONG(cut.size()), cut.data(), 0, nullptr), 2u);
    const std::vector<uint8_t> sent = fixture.printer.documents.back();
    // held + 2 counts the held page bytes plus the two raw bytes, without their length prefix.
    ASSERT_EQ(sent.size(), held + 2);
    EXPECT_BYTES_EQ(fromHex("1B 40"), std::vector<uint8_t>(sent.begin(), sent.begin() + 2));
    EXPECT_BYTES_EQ(fromHex("1B 69"), std::vector<uint8_t>(sent.end() - 2, sent.end()));
    EXPECT_EQ(dc->output->held(), 0u);

    // Once the output has failed, nothing more goes out this way either.
    dc->output->markFailed();
    EXPECT_EQ(vem::escape(*dc, PASSTHROUGH, ULONG(cut.size()), cut.data(), 0, nullptr), 0u);
    EXPECT_EQ(fixture.printer.documents.back().size(), sent.size());
    fixture.printer.endDoc();
}

}  // namespace
}  // namespace vem::test
