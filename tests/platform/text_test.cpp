#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vem::platform {
namespace {

TEST(PlatformText, AsciiRoundTrips) {
    EXPECT_EQ(toAnsi(u"SIZE 72 mm"), "SIZE 72 mm");
    EXPECT_EQ(fromAnsi("Kalto KTL-PR100"), u"Kalto KTL-PR100");
    EXPECT_EQ(toAnsi(u""), "");
}

TEST(PlatformText, BoundedConversionRefusesWhatDoesNotFit) {
    char out[4];
    EXPECT_EQ(toAnsiInto(u"abcd", out, sizeof out), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_FALSE(toAnsiInto(u"abcde", out, sizeof out).has_value());
    EXPECT_EQ(toAnsiInto(u"", out, 0), 0u);
}

#ifndef _WIN32
TEST(PlatformText, LinuxUsesUtf8AndReplacesBrokenSequences) {
    EXPECT_EQ(toAnsi(u"测试页"), "\xE6\xB5\x8B\xE8\xAF\x95\xE9\xA1\xB5");
    EXPECT_EQ(fromAnsi("\xE6\xB5\x8B\xE8\xAF\x95\xE9\xA1\xB5"), u"测试页");
    EXPECT_EQ(toAnsi(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(fromAnsi("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(fromAnsi("\xC0\x80"), u"\uFFFD");  // overlong
    EXPECT_EQ(fromAnsi("\xE6\x41"),
              u"\uFFFD"
              u"A");
    char out[2];
    EXPECT_FALSE(toAnsiInto(u"测", out, sizeof out).has_value());  // three bytes in UTF-8
}
#endif

}  // namespace
}  // namespace vem::platform

#ifndef _WIN32
// Trace lines reach a terminal one per line, whatever ending the caller gave them. The test runs in
// a fresh process, since whether tracing is on is read once per process.
TEST(PlatformText, TraceLinesEndWithOneLineBreak) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("VEM_DEBUG", "1", 1);
            vem::platform::traceAnsi("first\r\n");
            vem::platform::traceAnsi("second");
            vem::platform::trace(u"third\n");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^first\nsecond\nthird\n$");
}
#endif
