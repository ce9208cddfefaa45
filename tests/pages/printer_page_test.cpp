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

// Forwards to a memory printer and keeps the size of every write.
class WriteSizes final : public platform::Printer {
  public:
    explicit WriteSizes(MemoryPrinter& target) : target_(target) {}
    uint32_t getData(std::u16string_view n, uint32_t* t, void* b, uint32_t s,
                     uint32_t* m) override {
        return target_.getData(n, t, b, s, m);
    }
    uint32_t setData(std::u16string_view n, uint32_t t, const void* d, uint32_t s) override {
        return target_.setData(n, t, d, s);
    }
    uint32_t deleteData(std::u16string_view n) override { return target_.deleteData(n); }
    std::optional<platform::DriverInfo> driverInfo() override { return std::nullopt; }
    std::optional<platform::PrinterInfo> printerInfo() override { return std::nullopt; }
    uint32_t startDoc(std::u16string_view n, std::u16string_view t) override {
        return target_.startDoc(n, t);
    }
    bool startPage() override { return target_.startPage(); }
    bool write(const void* d, uint32_t s, uint32_t* w) override {
        sizes.push_back(s);
        return target_.write(d, s, w);
    }
    bool endPage() override { return target_.endPage(); }
    bool endDoc() override { return target_.endDoc(); }
    void* handle() const override { return nullptr; }
    std::vector<uint32_t> sizes;

  private:
    MemoryPrinter& target_;
};

std::u16string u16(const std::filesystem::path& p) {
    return p.u16string();
}

TEST(PrinterPage, DefaultFolderIsOneSafeName) {
    EXPECT_EQ(defaultLogFolder(u"Kalto"), u"C:\\Printer Log\\Kalto");
    EXPECT_EQ(defaultLogFolder(u"..\\..\\Windows"), u"C:\\Printer Log\\.._.._Windows");
    EXPECT_EQ(defaultLogFolder(u"a/b:c"), u"C:\\Printer Log\\a_b_c");
    EXPECT_EQ(defaultLogFolder(u".."), u"C:\\Printer Log\\._");
}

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

    MemoryPrinter memory;
    WriteSizes printer(memory);
    ASSERT_TRUE(sendRecordedFile(printer, recordedFilePath(folder, u"job.prt")));
    EXPECT_EQ(printer.sizes, (std::vector<uint32_t>{204798, 204798, 90404}));
    ASSERT_EQ(memory.documents.size(), 1u);
    EXPECT_EQ(memory.documents[0], bytes);

    memory.writeBudget = 1000;  // the port fails mid-way: reported, and the document still ends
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
