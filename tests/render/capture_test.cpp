// Capture files in a process of their own: the capture counter is process-wide.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/printer.h"
#include "render/capture_file.h"
#include "tests/render/render_fixture.h"

namespace vem::test {
namespace {

TEST(CaptureFileNames, DocumentNamesStayInsideTheFolder) {
    struct Case {
        std::u16string_view document;
        std::u16string_view file;
    };
    for (const Case& c : {Case{u"receipt", u"receipt"}, Case{u"..\\..\\evil", u".._.._evil"},
                          Case{u"a/b:c", u"a_b_c"}, Case{u"..", u"._"}, Case{u"", u"_"},
                          Case{u"con", u"_con"}, Case{u"LPT1.txt", u"_LPT1.txt"},
                          Case{u"tab\there", u"tab_here"}, Case{u"report. ", u"report._"}}) {
        EXPECT_EQ(safeFileName(c.document), c.file);
    }
    EXPECT_EQ(captureFilePath(u"c:\\logs", u"job", 1), u"c:\\logs\\job.prt");
    EXPECT_EQ(captureFilePath(u"c:\\logs\\", u"job", 3), u"c:\\logs\\job_3.prt");
}

// A long document name gives way, never the counter or the extension: a cut counter would make
// two jobs share one file, a cut extension hides the file from the list of recorded files.
TEST(CaptureFileNames, LongNamesKeepCounterAndExtension) {
    const std::u16string longName(400, u'x');
    for (const auto& [counter, end] : {std::pair{1u, u"xx.prt"}, std::pair{12u, u"x_12.prt"},
                                       std::pair{4000000000u, u"x_4000000000.prt"}}) {
        const std::u16string path = captureFilePath(u"c:\\logs", longName, counter);
        EXPECT_EQ(path.size(), kMaxCapturePathChars) << counter;
        EXPECT_TRUE(path.ends_with(end)) << counter;
    }
    // Room for an odd number of units: the last pair of a surrogate pair is not split.
    std::u16string faces;
    for (int i = 0; i < 200; ++i) faces += u"\U0001F600";
    const std::u16string path = captureFilePath(u"c:\\ll", faces, 1);
    ASSERT_EQ(path.size(), kMaxCapturePathChars);
    EXPECT_EQ(path.substr(path.size() - 5), u"_.prt");
    // A folder that leaves no room for a name gets no path at all.
    EXPECT_EQ(captureFilePath(u"c:\\" + std::u16string(260, u'f'), u"job", 1), u"");
}

TEST(CaptureFiles, RecordPrinterCodeCopiesEveryJobToItsOwnFile) {
    RenderFixture fixture;
    fixture.printer.putDword(u"PPDataFlags", 0x8);
    fixture.printer.putString(u"LogFolder", u"c:\\captures\\deep");
    auto dc = fixture.enable();
    ASSERT_TRUE(dc);
    const auto first = fixture.printDocument(*dc, 11, {blackBox(0, 0, 50, 50)}, u"till");
    const auto second = fixture.printDocument(*dc, 12, {blackBox(0, 0, 50, 50)}, u"till");
    const auto third = fixture.printDocument(*dc, 13, {blankPage()}, u"..\\escape");

    auto read = [](std::u16string_view path) {
        return platform::readWholeFile(platform::nativePath(path), 1 << 24);
    };
    auto one = read(u"c:\\captures\\deep\\till.prt");
    auto two = read(u"c:\\captures\\deep\\till_2.prt");
    auto three = read(u"c:\\captures\\deep\\.._escape_3.prt");
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(*one, first.bytes);
    EXPECT_EQ(*two, second.bytes);
    EXPECT_EQ(*three, third.bytes);

    fixture.printer.putDword(u"PPDataFlags", 0);
    fixture.printDocument(*dc, 14, {blankPage()}, u"quiet");
    EXPECT_FALSE(platform::pathExists(u"c:\\captures\\deep\\quiet_4.prt"));
    EXPECT_FALSE(platform::pathExists(u"c:\\captures\\deep\\quiet.prt"));
}

}  // namespace
}  // namespace vem::test
