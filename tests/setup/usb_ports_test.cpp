// USB printer ports: listed vendors, port names, the off-line check, tickets and the port list.
#include <gtest/gtest.h>

#include "setup/usb_ports.h"

namespace vem::setup {
namespace {

// Only the vendor part varies; the product, instance and interface suffix stay fixed for every
// case.
std::u16string path(const char16_t* vendor) {
    return std::u16string(u"\\\\?\\usb#") + vendor +
           u"&pid_0001#1-1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
}

// Vendor matching ignores case. An unlisted vendor, a path cut off inside the vendor part and an
// empty path all give false.
TEST(UsbPorts, ListedVendorsMatchWithoutRegardToCase) {
    const struct {
        std::u16string path;
        bool listed;
    } cases[] = {
        {path(u"vid_0416"), true},     {path(u"VID_0416"), true},
        {path(u"vid_1fc9"), true},     {path(u"vid_1FC9"), true},
        {path(u"vid_067B"), true},     {path(u"vid_5e21"), false},
        {u"\\\\?\\usb#vid_04", false}, {u"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsListedUsbVendor(c.path), c.listed);
}

// Numbers are padded to at least three digits but never cut: 4294967295 keeps all ten.
TEST(UsbPorts, PortNamesKeepEveryDigit) {
    const struct {
        uint32_t number;
        const char* name;
    } cases[] = {{0, "USB000"},  {3, "USB003"},   {9, "USB009"},   {10, "USB010"},
                 {12, "USB012"}, {100, "USB100"}, {256, "USB256"}, {4294967295u, "USB4294967295"}};
    for (const auto& c : cases) EXPECT_EQ(usbPortName(c.number), c.name);
}

// Unlisted vendors and interfaces without a port number are always dropped, and the order of the
// rest is kept. With a false second argument, numbers whose low byte is 0 are also dropped: 256
// goes, leaving 12 and 1.
TEST(UsbPorts, ScanKeepsListedPrintersWithAReadablePort) {
    const std::vector<platform::UsbPrinterInterface> interfaces = {
        {path(u"vid_5e21"), 4},             // another vendor
        {path(u"vid_0416"), std::nullopt},  // no port number
        {path(u"vid_0416"), 256},           // low byte 0: off line
        {path(u"vid_0483"), 12},
        {path(u"vid_0471"), 1},
    };
    const auto online = scanUsbPrinters(interfaces, false);
    ASSERT_EQ(online.size(), 2u);
    EXPECT_EQ(online[0].portNumber, 12u);
    EXPECT_EQ(online[1].portNumber, 1u);
    EXPECT_EQ(FindFirstUsbPrinterPort(interfaces, false), "USB012");

    // With true, 256 is kept and comes first, so it becomes the first port. Port 0 likewise
    // survives only with true.
    const auto all = scanUsbPrinters(interfaces, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(FindFirstUsbPrinterPort(interfaces, true), "USB256");
    EXPECT_EQ(FindFirstUsbPrinterPort({{path(u"vid_0416"), 0}}, true), "USB000");
    EXPECT_EQ(FindFirstUsbPrinterPort({{path(u"vid_0416"), 0}}, false), std::nullopt);
    EXPECT_EQ(FindFirstUsbPrinterPort({}, false), std::nullopt);
}

// Only these exact names skip the check. "Windows 10 and above", which versionName gives for 10.0,
// does not.
TEST(UsbPorts, OfflineCheckIsSkippedOnlyForTheListedVersions) {
    for (const char* name : {"Windows 8", "Windows 8.1", "Windows 10", "Windows 10.1"}) {
        EXPECT_TRUE(skipOfflineCheck(name)) << name;
    }
    for (const char* name : {"Windows 10 and above", "Windows 11", "Windows 7", "Unknow"}) {
        EXPECT_FALSE(skipOfflineCheck(name)) << name;
    }
}

// The English ticket is a box of '*' lines ending in CRLF with the port centred, followed by 20
// line feeds and then three fixed bytes.
TEST(UsbPorts, TicketShowsThePortThenFeedsAndCuts) {
    const std::string english = portTicket(12, 1033);
    const std::string expectedBox =
        "*************************\r\n*                       *\r\n* The current printer's *\r\n"
        "*  USBPrinter port is   *\r\n*        USB012         *\r\n*                       *\r\n"
        "********************\r\n";
    EXPECT_EQ(english, expectedBox + std::string(20, '\n') + "\x1d\x56\x01");

    const std::string chinese = portTicket(7, 2052);
    // The Chinese box is narrower: 44 bytes are two lines of 20 characters plus CRLF each.
    EXPECT_EQ(chinese.substr(0, 44), "********************\r\n*                  *\r\n");
    EXPECT_NE(chinese.find("*      USB007      *\r\n"), std::string::npos);
    // The last 23 bytes are the 20 line feeds plus the same three bytes.
    EXPECT_EQ(chinese.substr(chinese.size() - 23), std::string(20, '\n') + "\x1d\x56\x01");
}

TEST(UsbPorts, PortListNamesEachPrinterOrSaysNoneWasFound) {
    // Each port gets its own tab-indented line ending in " ;" and CRLF. An empty list gives a
    // single sentence, with no line ending, in the chosen language.
    EXPECT_EQ(usbPortListText({{u"a", 1}, {u"b", 12}}, 1033),
              "Your USB printer's Port is :\r\n\tUSB001 ;\r\n\tUSB012 ;\r\n");
    EXPECT_EQ(usbPortListText({}, 1033), "Have not found a USB printer device !");
    EXPECT_EQ(usbPortListText({}, 2052), "USB打印机没有接入设备");
}

// A port is reported only if it is in the third list and its device entry is new in the second
// snapshot. COM5 is new but not listed; COM1 is listed but not new, which leaves only the heading.
// With no new entries the result is nullopt.
TEST(UsbPorts, CreatedComPortsAreTheNewEntriesOfTheVirtualDevices) {
    const SerialPortSnapshot before = {{"\\Device\\Serial0", "COM1"}};
    const SerialPortSnapshot after = {{"\\Device\\Serial0", "COM1"},
                                      {"\\Device\\USBSER000", "COM5"},
                                      {"\\Device\\USBSER001", "COM7"}};
    EXPECT_EQ(createdComPortsText(before, after, {"COM7"}, 1033), "The created COM port is:COM7;");
    EXPECT_EQ(createdComPortsText(before, after, {"COM1"}, 1033), "The created COM port is:");
    EXPECT_EQ(createdComPortsText(before, before, {"COM1"}, 1033), std::nullopt);
}

}  // namespace
}  // namespace vem::setup
