/*
 * Tests for the printer properties page and for recorded printer code files. They check the
 * default log folder name, applying the page's controls as printer data, and listing, resending
 * and deleting the files in a log folder. Each test uses a MemoryPrinter, and the file test also
 * uses a TempDir.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/printer.h"
#include "settings/text.h"
#include "tests/pages/page_fixture.h"
#include "ui/pages/printer_page.h"

namespace vem {
namespace {

using test::MemoryPrinter;
using test::TempDir;

// Gives a filesystem path as the UTF-16 text the functions under test take.
std::u16string u16(const std::filesystem::path& p) {
    return p.u16string();
}

// The printer name becomes one folder under C:\Printer Log. Slashes, backslashes and colons become
// underscores, and a name of just ".." becomes "._", so no name reaches outside that folder.
TEST(PrinterPage, DefaultFolderIsOneSafeName) {
    EXPECT_EQ(defaultLogFolder(u"Kalto"), u"C:\\Printer Log\\Kalto");
    EXPECT_EQ(defaultLogFolder(u"..\\..\\Windows"), u"C:\\Printer Log\\.._.._Windows");
    EXPECT_EQ(defaultLogFolder(u"a/b:c"), u"C:\\Printer Log\\a_b_c");
    EXPECT_EQ(defaultLogFolder(u".."), u"C:\\Printer Log\\._");
}

// Changing the lock box and the unit marks the page changed, and apply writes both. Reading them
// back shows the lock flag set and the code recording flag clear.
TEST(PrinterPage, PropertiesApplyAsPrinterData) {
    MemoryPrinter printer;
    PrinterProperties properties{kInterfacePropertiesPreset};
    PrinterPage page(printer, properties, u"Kalto");
    EXPECT_EQ(page.controls().logFolder, u"C:\\Printer Log\\Kalto");
    EXPECT_FALSE(page.changed());
    page.controls().lockSettings = true;
    page.controls().unit.selected = 2;
    EXPECT_TRUE(page.changed());
    EXPECT_TRUE(page.apply());
    EXPECT_FALSE(page.changed());

    PrinterProperties stored{};
    ReadPrinterProperties(printer, stored);
    EXPECT_EQ(stored.ppFlags & (kLockDriverSettings | kRecordPrinterCode), kLockDriverSettings);
    EXPECT_EQ(stored.measureUnit, 2);
    EXPECT_EQ(textView(stored.logFolder), u"C:\\Printer Log\\Kalto");
}

// Only the .prt files are listed, sorted by name. The 500000 bytes go out in writes of 204798,
// 204798 and 90404, which sum to 500000. A name holding "../" is refused. After b.prt is deleted,
// the bulk delete removes only job.prt and leaves notes.txt. A folder that does not exist lists as
// empty.
TEST(PrinterPage, RecordedFilesListResendAndDelete) {
    TempDir dir;
    std::vector<uint8_t> bytes(500000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    std::ofstream(dir.path() / "job.prt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::ofstream(dir.path() / "b.prt") << "x";
    std::ofstream(dir.path() / "notes.txt") << "x";
    const std::u16string folder = u16(dir.path());
    EXPECT_EQ(recordedFiles(folder), (std::vector<std::u16string>{u"b.prt", u"job.prt"}));

    MemoryPrinter printer;
    ASSERT_TRUE(sendRecordedFile(printer, recordedFilePath(folder, u"job.prt")));
    EXPECT_EQ(printer.writeSizes, (std::vector<uint32_t>{204798, 204798, 90404}));
    ASSERT_EQ(printer.documents.size(), 1u);
    EXPECT_EQ(printer.documents[0], bytes);

    printer.writeBudget = 1000;  // the port fails mid-way: reported, and the document still ends
    EXPECT_FALSE(sendRecordedFile(printer, recordedFilePath(folder, u"job.prt")));
    EXPECT_FALSE(sendRecordedFile(printer, recordedFilePath(folder, u"missing.prt")));

    EXPECT_FALSE(deleteRecordedFile(folder, u"../notes.txt"));
    EXPECT_TRUE(deleteRecordedFile(folder, u"b.prt"));
    EXPECT_EQ(deleteRecordedFiles(folder), 1u);
    EXPECT_TRUE(recordedFiles(folder).empty());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "notes.txt"));
    EXPECT_TRUE(recordedFiles(u16(dir.path() / "missing")).empty());
}

}  // namespace
}  // namespace vem
