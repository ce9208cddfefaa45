/*
 * Exercises printer data values through HostPrinter. setData stores a named value with its type
 * and bytes; getData answers with type and size, returning a more-data code when the buffer is
 * short; deleteData removes the value. Values are checked across a second connection, through the
 * typed read helpers, through PrinterProperties, and after the printer is removed under an open
 * connection. Every test starts from printer P on LPT1:, added in SetUp.
 */
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/text.h"
#include "settings/printer_properties.h"
#include "settings/text.h"
#include "spooler/printer_table.h"
#include "tests/spooler/spooler_fixture.h"

namespace vem::test {
namespace {

using namespace platform;

// The text's UTF-16 code units in host byte order, followed by one zero unit, so 3 characters give
// 8 bytes.
std::vector<uint8_t> utf16WithTerminator(std::u16string_view text) {
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return bytes;
}

// Each byte is i*7+3 kept to its low 8 bits: index 40 gives 283, stored as 27. This gives a
// recognisable pattern without runs.
std::vector<uint8_t> pattern(std::size_t size) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

class PrinterDataTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        addPrinter(u"P", u"LPT1:");
    }
};

TEST_F(PrinterDataTest, ValuesRoundTripWholeThroughAnotherConnection) {
    struct Case {
        std::u16string name;
        uint32_t type;
        std::vector<uint8_t> bytes;
    };
    // Covers a large binary, a 260-character string with its terminator, a DWORD, an empty value,
    // and a name with a non-ASCII character and path separators stored under a raw type number.
    const Case cases[] = {
        {u"FORMS", kRegBinary, pattern(448)},
        {u"LogFolder", kRegSz, utf16WithTerminator(std::u16string(260, u'd'))},
        {u"PPDataFlags", kRegDword, {0x18, 0, 0, 0}},
        {u"InstalledForm", kRegBinary, {}},
        {u"Odd\u00e9 name/../x", 7, pattern(3)},
    };
    auto writer = open(u"P");
    for (const Case& c : cases) {
        ASSERT_EQ(writer->setData(c.name, c.type, c.bytes.data(), uint32_t(c.bytes.size())),
                  kErrorSuccess);
    }
    auto reader = open(u"p");  // printer names ignore case too
    for (const Case& c : cases) {
        SCOPED_TRACE(toAnsi(c.name));
        // The buffer is 8 bytes larger than the value and filled with 0xEE. So needed must give
        // the exact value size, not the buffer size.
        std::vector<uint8_t> got(c.bytes.size() + 8, 0xEE);
        uint32_t type = 0, needed = 0;
        ASSERT_EQ(reader->getData(c.name, &type, got.data(), uint32_t(got.size()), &needed),
                  kErrorSuccess);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(needed, c.bytes.size());
        got.resize(needed);
        EXPECT_EQ(got, c.bytes);
    }
    // readString with a limit of 260 characters gives the text back without its terminator.
    const auto folder = readString(*reader, u"LogFolder", 260);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, std::u16string(260, u'd'));
}

TEST_F(PrinterDataTest, ReadsAnswerLikeTheSpooler) {
    auto printer = open(u"P");
    const uint32_t flags = 0x18;
    ASSERT_EQ(printer->setData(u"FORMS", kRegBinary, pattern(448).data(), 448), kErrorSuccess);
    ASSERT_EQ(printer->setData(u"PPDataFlags", kRegDword, &flags, 4), kErrorSuccess);

    uint8_t small[16];
    uint32_t type = 99, needed = 99;
    // A missing value gives file not found. A 16-byte buffer for 448 bytes gives more data yet
    // still reports the type and size. A null buffer of size 0 behaves the same under a lowercase
    // name.
    EXPECT_EQ(printer->getData(u"Missing", &type, small, sizeof small, &needed),
              kErrorFileNotFound);
    EXPECT_EQ(printer->getData(u"FORMS", &type, small, sizeof small, &needed), kErrorMoreData);
    EXPECT_EQ(type, kRegBinary);
    EXPECT_EQ(needed, 448u);
    type = needed = 0;
    EXPECT_EQ(printer->getData(u"forms", &type, nullptr, 0, &needed), kErrorMoreData);
    EXPECT_EQ(needed, 448u);

    // The typed reads refuse a value of another type or size.
    EXPECT_EQ(readDword(*printer, u"PPDataFlags"), 0x18u);
    EXPECT_FALSE(readDword(*printer, u"FORMS"));
    EXPECT_FALSE(readBinary(*printer, u"PPDataFlags"));
    EXPECT_FALSE(readString(*printer, u"FORMS", 300));

    // A new write replaces type and bytes in one step; a deleted value is missing.
    ASSERT_EQ(printer->setData(u"FORMS", kRegDword, &flags, 4), kErrorSuccess);
    EXPECT_EQ(readDword(*printer, u"FORMS"), 0x18u);
    EXPECT_EQ(printer->deleteData(u"FORMS"), kErrorSuccess);
    EXPECT_EQ(printer->deleteData(u"FORMS"), kErrorFileNotFound);
    EXPECT_EQ(printer->getData(u"FORMS", &type, small, sizeof small, &needed), kErrorFileNotFound);
}

// A value over kMaxValueBytes and a null pointer with a nonzero size are both refused, and the
// earlier DWORD is still there afterwards.
TEST_F(PrinterDataTest, BadWritesAreRefusedAndChangeNothing) {
    auto printer = open(u"P");
    const uint32_t flags = 1;
    ASSERT_EQ(printer->setData(u"V", kRegDword, &flags, 4), kErrorSuccess);
    std::vector<uint8_t> huge(kMaxValueBytes + 1);
    EXPECT_EQ(printer->setData(u"V", kRegBinary, huge.data(), uint32_t(huge.size())),
              kErrorInvalidParameter);
    EXPECT_EQ(printer->setData(u"V", kRegBinary, nullptr, 4), kErrorInvalidParameter);
    EXPECT_EQ(readDword(*printer, u"V"), 1u);
}

// Writing needs a connection opened with Administer access, while reading uses the default access.
// The 259-character folder checks that a long path comes back complete.
TEST_F(PrinterDataTest, PrinterPropertiesRoundTripThroughTheStore) {
    PrinterProperties written;
    written.ppFlags = kRecordPrinterCode | kLockDriverSettings;
    written.measureUnit = kMeasureInch;
    const std::u16string folder(259, u'L');
    copyText(written.logFolder, std::u16string_view(folder));
    {
        auto printer = openPrinter(u"P", PrinterAccess::Administer);
        ASSERT_TRUE(printer);
        ASSERT_TRUE(WritePrinterProperties(*printer, written));
    }
    auto printer = openPrinter(u"P");
    ASSERT_TRUE(printer);
    PrinterProperties read;
    // ppFlags is preset before the read, so the check covers how the read treats a field that
    // already holds a value.
    read.ppFlags = kInterfacePropertiesPreset;
    EXPECT_TRUE(ReadPrinterProperties(*printer, read));
    EXPECT_EQ(read.ppFlags, 0x18u);
    EXPECT_EQ(read.measureUnit, kMeasureInch);
    EXPECT_EQ(textView(read.logFolder), folder);
}

// Another connection removes P while this one stays open. Afterwards the data calls answer invalid
// handle, startDoc returns 0 and printerInfo is empty.
TEST_F(PrinterDataTest, APrinterDeletedWhileOpenAnswersInvalidHandle) {
    auto printer = open(u"P");
    {
        auto other = open(u"P");
        ASSERT_TRUE(host::removePrinter(other->store(), u"P").ok());
    }
    const uint32_t flags = 1;
    uint32_t type = 0, needed = 0;
    EXPECT_EQ(printer->getData(u"V", &type, nullptr, 0, &needed), kErrorInvalidHandle);
    EXPECT_EQ(printer->setData(u"V", kRegDword, &flags, 4), kErrorInvalidHandle);
    EXPECT_EQ(printer->startDoc(u"doc", u"RAW"), 0u);
    EXPECT_FALSE(printer->printerInfo());
}

}  // namespace
}  // namespace vem::test
