/*
 * Checks how printer properties are read from and written to a printer's stored data, using the
 * in-memory printer double as the store. Reading fills a PrinterProperties the caller has preset,
 * and only well-formed stored values replace that preset. Writing stores each value under its own
 * name, and a refused write is reported without stopping the others.
 */
#include "settings/printer_properties.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "settings/text.h"
#include "tests/doubles/memory_printer.h"

namespace vem {
namespace {

using test::MemoryPrinter;

TEST(PrinterProperties, MissingValuesKeepTheCallersPreset) {
    MemoryPrinter printer;
    PrinterProperties ui;
    ui.ppFlags = kInterfacePropertiesPreset;
    ui.measureUnit = 7;
    // With nothing stored the read reports false; the flags keep the preset, which the test
    // expects to equal 6, while measureUnit drops from 7 to 0 and the folder comes out empty.
    EXPECT_FALSE(ReadPrinterProperties(printer, ui));
    EXPECT_EQ(ui.ppFlags, 6u);
    EXPECT_EQ(ui.measureUnit, 0);
    EXPECT_EQ(textView(ui.logFolder), u"");

    PrinterProperties render;
    render.ppFlags = kRenderPropertiesPreset;
    ReadPrinterProperties(printer, render);
    // The render preset is expected to be 0, so a different preset survives an empty store just
    // the same.
    EXPECT_EQ(render.ppFlags, 0u);
}

TEST(PrinterProperties, RoundTripThroughPrinterData) {
    MemoryPrinter printer;
    PrinterProperties written;
    written.ppFlags = kRecordPrinterCode | kLockDriverSettings;
    written.measureUnit = kMeasureInch;
    const std::u16string folder(200, u'f');
    copyText(written.logFolder, std::u16string_view(folder));
    ASSERT_TRUE(WritePrinterProperties(printer, written));

    ASSERT_NE(printer.find(u"LogFolder"), nullptr);
    // 200 UTF-16 characters take 400 bytes, plus 2 for the terminator, giving 402.
    EXPECT_EQ(printer.find(u"LogFolder")->bytes.size(), 402u);  // with its terminator
    EXPECT_EQ(printer.find(u"PPDataFlags")->type, platform::kRegDword);

    PrinterProperties read;
    EXPECT_TRUE(ReadPrinterProperties(printer, read));
    // The two flags combined are expected to read back as 0x18, and kMeasureInch as 2.
    EXPECT_EQ(read.ppFlags, 0x18u);
    EXPECT_EQ(read.measureUnit, 2);
    EXPECT_EQ(textView(read.logFolder), folder);
}

TEST(PrinterProperties, MalformedStoredValuesAreIgnored) {
    struct Case {
        const char* what;
        void (*store)(MemoryPrinter&);
    };
    const Case cases[] = {
        {"flags stored as text", [](MemoryPrinter& p) { p.putString(u"PPDataFlags", u"24"); }},
        {"flags of two bytes",
         [](MemoryPrinter& p) {
             // A DWORD value needs four bytes, so two bytes are not taken as flags.
             p.put(u"PPDataFlags", platform::kRegDword, {0x18, 0});
         }},
        {"folder of 300 characters",
         [](MemoryPrinter& p) { p.putString(u"LogFolder", std::u16string(300, u'x')); }},
        {"folder stored as binary",
         [](MemoryPrinter& p) {
             p.put(u"LogFolder", platform::kRegBinary, {'a', 0, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPrinter printer;
        c.store(printer);
        PrinterProperties props;
        props.ppFlags = 6;
        ReadPrinterProperties(printer, props);
        // Each malformed value leaves the preset 6 in place and the folder empty.
        EXPECT_EQ(props.ppFlags, 6u);
        EXPECT_EQ(textView(props.logFolder), u"");
    }
}

TEST(PrinterProperties, UnterminatedFolderFillingTheFieldIsCutToFit) {
    MemoryPrinter printer;
    // 260 characters in 520 bytes with no terminator: the largest value the field can take.
    std::vector<uint8_t> bytes(520, 0);
    for (std::size_t i = 0; i < 520; i += 2) bytes[i] = 'z';
    printer.put(u"LogFolder", platform::kRegSz, bytes);
    PrinterProperties props;
    EXPECT_TRUE(ReadPrinterProperties(printer, props));
    // 520 bytes hold 260 characters; the read keeps 259 and writes a terminator into the last
    // slot, so the field ends terminated.
    EXPECT_EQ(textView(props.logFolder), std::u16string(259, u'z'));
    EXPECT_EQ(props.logFolder[259], u'\0');
}

TEST(PrinterProperties, AWriteTheStoreRefusesIsReportedAndTheOthersStillHappen) {
    PrinterProperties written;
    written.ppFlags = kRecordPrinterCode;
    written.measureUnit = kMeasureCentimetre;
    copyText(written.logFolder, u"/var/log/till");
    // Each of the three names is refused in turn: the write must report access denied, name the
    // refused value in its message, and still store the other two.
    for (std::u16string_view refused : {u"PPDataFlags", u"MeasureUnit", u"LogFolder"}) {
        SCOPED_TRACE(std::string(refused.begin(), refused.end()));
        MemoryPrinter printer;
        printer.refusedValues.emplace(refused);
        const Status status = WritePrinterProperties(printer, written);
        EXPECT_FALSE(status);
        EXPECT_EQ(status.code(), platform::kErrorAccessDenied);
        EXPECT_NE(status.describe().find(std::string(refused.begin(), refused.end())),
                  std::string::npos);
        for (std::u16string_view name : {u"PPDataFlags", u"MeasureUnit", u"LogFolder"}) {
            EXPECT_EQ(printer.find(name) != nullptr, name != refused);
        }
    }
}

}  // namespace
}  // namespace vem
