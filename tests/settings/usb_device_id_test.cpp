/*
 * Checks the pieces that tie a USB printer port to a device and to its identification.
 * findUsbDevicePathIn picks the first interface whose port number matches the digits of a USBnnn
 * port and whose vendor is accepted. mayNameUsbPrinter is a cheaper test that must accept every
 * port that could match. parseDeviceId and applyDeviceId turn a device's identification text into
 * a language and a feed offset, and the printer-level calls leave printers off USB untouched.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/usb_device_id.h"
#include "tests/doubles/memory_printer.h"

namespace vem {
namespace {

// Builds an interface path with the given vendor and instance, a fixed product and a fixed class
// suffix.
std::u16string pathFor(std::u16string_view vendor, std::u16string_view instance = u"7&1a2b") {
    return u"\\\\?\\usb#vid_" + std::u16string(vendor) + u"&pid_0001#" + std::u16string(instance) +
           u"#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
}

TEST(UsbDevicePath, PortNumberAndVendorChooseTheDevice) {
    using Interfaces = std::vector<platform::UsbPrinterInterface>;
    struct Case {
        const char* what;
        Interfaces interfaces;
        std::u16string_view port;
        std::u16string expected;
    };
    // Vendors 5e21 and 5e68 are accepted in either case and 04b8 is not. USB001 matches port
    // number 1 and USB1000 matches 1000, while an interface without a port number, or a path too
    // short or too long, never matches.
    const Case cases[] = {
        {"accepted vendor on port 1", {{pathFor(u"5e21"), 1}}, u"USB001", pathFor(u"5e21")},
        {"port number 2 is another port", {{pathFor(u"5e21"), 2}}, u"USB001", u""},
        {"another vendor on the same port is skipped",
         {{pathFor(u"04b8"), 1}, {pathFor(u"5E68", u"x"), 1}},
         u"USB001",
         pathFor(u"5E68", u"x")},
        {"the first match wins",
         {{pathFor(u"5e68", u"a"), 3}, {pathFor(u"5e68", u"b"), 3}},
         u"USB003",
         pathFor(u"5e68", u"a")},
        {"port names compare case-sensitively", {{pathFor(u"5e21"), 1}}, u"usb001", u""},
        {"four digits", {{pathFor(u"5E21"), 1000}}, u"USB1000", pathFor(u"5E21")},
        {"no port number", {{pathFor(u"5e21"), std::nullopt}}, u"USB001", u""},
        {"a path too short to hold a vendor", {{u"\\\\?\\usb#vid_5e2", 1}}, u"USB001", u""},
        {"a path too long for the records",
         {{pathFor(u"5e21", std::u16string(300, u'i')), 1}},
         u"USB001",
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No match gives an empty string.
        EXPECT_EQ(findUsbDevicePathIn(c.interfaces, c.port), c.expected);
        // The shortcut that skips the device list must never drop a port that finds a device.
        if (!c.expected.empty()) {
            EXPECT_TRUE(mayNameUsbPrinter(c.port));
        }
    }
}

TEST(UsbDevicePath, PortsThatCannotBeUsbPrintersSkipTheDeviceList) {
    // Only USB followed by at least three digits may name a USB printer: USB01 and USB00x fail, as
    // do lowercase usb001 and a bare USB.
    const std::u16string_view ports[] = {
        u"LPT1:",
        u"COM1",
        u"FILE:",
        u"/tmp/out.prn",
        u"socket://printer:9100",
        u"/dev/usb/lp0",
        u"usb001",
        u"USB01",
        u"USB00x",
        u"USB",
        u"",
    };
    for (std::u16string_view port : ports) {
        EXPECT_FALSE(mayNameUsbPrinter(port)) << std::string(port.begin(), port.end());
    }
}

TEST(DeviceId, ModelAndCommandSetNeedTheirMarkersAndSeparators) {
    struct Case {
        const char* what;
        std::string text;
        bool parsed;
        std::string model;
        std::string commandSet;
    };
    // Both MDL: and CMD: must appear with a ';' after their value. The 13-byte text stops at its
    // zero byte, so CMD is never seen; 12 bytes of markers plus 1012 of filler make exactly 1024
    // and still parse, while markers that start at byte 1020 run past the 1024-byte limit.
    const Case cases[] = {
        {"a printer's answer", "MFG:Kalto;CMD:CPE,ESC;MDL:RV-610B;CLS:PRINTER;", true, "RV-610B",
         "CPE,ESC"},
        {"no CMD", "MFG:Kalto;MDL:RV-610B;", false, "", ""},
        {"no ';' after CMD", "MDL:RV-610B;CMD:CPE", false, "", ""},
        {"a marker at the very end", "MDL:X;CMD:", false, "", ""},
        {"an empty value", "MDL:;CMD:VML;", true, "", "VML"},
        {"values are cut to 31 characters", "MDL:" + std::string(40, 'm') + ";CMD:TSPL;", true,
         std::string(31, 'm'), "TSPL"},
        {"the text ends at a zero byte", std::string("MDL:A;\0CMD:B;", 13), false, "", ""},
        {"1024 bytes without a terminator", "MDL:A;CMD:B;" + std::string(1012, 'x'), true, "A",
         "B"},
        {"nothing past 1024 bytes is looked at", std::string(1020, 'x') + "MDL:A;CMD:B;", false, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceId id;
        ASSERT_EQ(parseDeviceId(c.text, id), c.parsed);
        // However long the input, at most 1024 bytes are kept in raw.
        EXPECT_LE(id.raw.size(), 1024u);
        if (!c.parsed) continue;
        EXPECT_EQ(id.model, c.model);
        EXPECT_EQ(id.commandSet, c.commandSet);
    }
}

TEST(DeviceId, CommandSetAndSpecialModelsDecideLanguageAndFeed) {
    struct Case {
        const char* model;
        const char* commandSet;
        uint32_t language;
        int32_t feed;
        uint32_t expectedLanguage;
        int32_t expectedFeed;
    };
    // The command set decides the language: CPE gives kLanguageEscPos, and VML, TSPL and ZPL give
    // their own. RV-610B with no feed gets 27000, 7Q-3165K with TSPL has its feed reset to 0, and
    // other feeds are kept. The lowercase rv-610b is not matched and ends with TSPL.
    const Case cases[] = {
        {"RV-610B", "CPE", 0, 0, kLanguageEscPos, 27000},
        {"RV-620B", "CPE", 2, 5000, kLanguageEscPos, 5000},
        {"7Q-3165L", "VML", 1, 5000, kLanguageVml, 5000},
        {"KTL-PR100", "VML", 3, 0, kLanguageVml, 0},
        {"KTL-PR100", "TSPL", 0, 0, kLanguageTspl, 0},
        {"KTL-PR100", "CPE", 1, 20000, kLanguageEscPos, 20000},
        {"7Q-3165K", "TSPL", 1, 20000, kLanguageTspl, 0},
        {"7Q-3165K", "ZPL", 3, 20000, kLanguageZpl, 20000},
        {"rv-610b", "CPE", 0, 0, kLanguageTspl, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << " " << c.commandSet << " " << c.language);
        PrivateDevmode p{};
        p.languageIndex = c.language;
        p.feedOffset = c.feed;
        applyDeviceId({c.model, c.commandSet, ""}, p);
        EXPECT_EQ(p.languageIndex, c.expectedLanguage);
        EXPECT_EQ(p.feedOffset, c.expectedFeed);
    }
}

// ApplyUsbDeviceId is first called with no printer information at all and must change nothing. An
// LPT1: port succeeds with the path cleared, and an empty path yields no identification.
TEST(DeviceId, PrintersOffUsbKeepTheirSettings) {
    test::MemoryPrinter printer;
    Devmode settings{};
    settings.priv.languageIndex = kLanguageVml;
    ApplyUsbDeviceId(printer, settings);  // no printer information at all
    printer.info = platform::PrinterInfo{};
    printer.info->portName = u"LPT1:";
    std::u16string path = u"stale";
    EXPECT_TRUE(GetPrinterUsbDevicePath(printer, path));
    EXPECT_EQ(path, u"");
    ApplyUsbDeviceId(printer, settings);
    EXPECT_EQ(settings.priv.languageIndex, kLanguageVml);
    DeviceId id;
    EXPECT_FALSE(ReadDeviceId(u"", id));
}

}  // namespace
}  // namespace vem
