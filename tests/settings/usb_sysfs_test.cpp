// USB printer discovery on a fake sysfs tree (Linux).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/devices.h"
#include "platform/text.h"
#include "settings/usb_device_id.h"
#include "tests/settings/settings_fixture.h"
#include "tests/doubles/memory_printer.h"

namespace vem {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first so any nested path can be written in one call; binary mode
// writes the text byte for byte.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A sysfs tree as the kernel lays it out for usblp: class/usbmisc/lpN links to the class device
// under the USB interface, whose parent is the USB device with the ids.
class FakeSysfs : public ::testing::Test {
  protected:
    // Points the sysfs and device roots at folders inside the temporary tree, replacing any
    // earlier value.
    void SetUp() override {
        ::setenv("VEM_SYSFS_ROOT", (temp.path() / "sys").c_str(), 1);
        ::setenv("VEM_DEV_ROOT", (temp.path() / "dev").c_str(), 1);
    }
    // Removing the variables lets later tests see the real roots again.
    void TearDown() override {
        ::unsetenv("VEM_SYSFS_ROOT");
        ::unsetenv("VEM_DEV_ROOT");
    }

    // Lays out one printer: the USB device folder holds idVendor, idProduct and an optional
    // serial, and its interface folder holds an optional ieee1284_id. The folder usbmisc/lpN under
    // the interface links back to it as device and is itself linked from class/usbmisc. An empty
    // serial or deviceId leaves that file out.
    void addPrinter(unsigned minor, const std::string& busPath, const std::string& vendor,
                    const std::string& serial, const std::string& deviceId) {
        const fs::path device = temp.path() / "sys/devices/pci0000:00/usb1" / busPath;
        const fs::path interface = device / (busPath + ":1.0");
        const std::string name = "lp" + std::to_string(minor);
        writeFile(device / "idVendor", vendor + "\n");
        writeFile(device / "idProduct", "0e1f\n");
        if (!serial.empty()) writeFile(device / "serial", serial + "\n");
        if (!deviceId.empty()) writeFile(interface / "ieee1284_id", deviceId);
        fs::create_directories(interface / "usbmisc" / name);
        fs::create_directory_symlink(interface, interface / "usbmisc" / name / "device");
        fs::create_directories(temp.path() / "sys/class/usbmisc");
        fs::create_directory_symlink(interface / "usbmisc" / name,
                                     temp.path() / "sys/class/usbmisc" / name);
    }

    // The product 0e1f matches the idProduct that addPrinter writes for every printer.
    std::u16string path(const std::string& vendor, const std::string& instance) {
        return platform::fromAnsi("\\\\?\\usb#vid_" + vendor + "&pid_0e1f#" + instance +
                                  "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
    }

    test::TempDir temp;
};

TEST_F(FakeSysfs, PrintersGetWindowsPathsAndPortNumbers) {
    addPrinter(0, "1-1", "5e21", "SN0001", "MFG:K;MDL:RV-610B;CMD:CPE;");
    addPrinter(1, "1-2", "04b8", "", "MDL:Other;CMD:ESC;");
    addPrinter(3, "1-3.4", "5e68", "SN:bad#chars", "");
    // Two printers that share a serial number are told apart by their bus paths.
    addPrinter(4, "2-1", "5e68", "DUP", "");
    addPrinter(5, "2-2", "5e68", "DUP", "");
    // A class entry without a device link is not a printer, so five are found.
    fs::create_directories(temp.path() / "sys/class/usbmisc/hiddev0");

    const auto printers = platform::enumerateUsbPrinters();
    ASSERT_EQ(printers.size(), 5u);
    // Port numbers are the lp minor plus one. A serial becomes the instance; without one, with the
    // serial SN:bad#chars, or with a serial shared by two printers, the bus path is used instead.
    const std::pair<std::u16string, uint32_t> expected[] = {{path("5e21", "SN0001"), 1},
                                                            {path("04b8", "1-2"), 2},
                                                            {path("5e68", "1-3.4"), 4},
                                                            {path("5e68", "2-1"), 5},
                                                            {path("5e68", "2-2"), 6}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(printers[i].devicePath, expected[i].first);
        EXPECT_EQ(printers[i].portNumber, expected[i].second);
    }

    std::u16string found;
    FindUsbDevicePath(u"USB001", found);
    EXPECT_EQ(found, path("5e21", "SN0001"));
    // Port 2 holds vendor 04b8, which is not accepted, so found is overwritten with an empty
    // string.
    FindUsbDevicePath(u"USB002", found);  // another vendor
    EXPECT_EQ(found, u"");
    FindUsbDevicePath(u"USB004", found);
    EXPECT_EQ(found, path("5e68", "1-3.4"));
}

TEST_F(FakeSysfs, PortNamesResolveToDeviceNodes) {
    addPrinter(0, "1-1", "5e21", "A", "");
    addPrinter(1, "1-2", "04b8", "B", "");
    const fs::path dev = temp.path() / "dev/usb";
    struct Case {
        std::u16string_view port;
        std::optional<fs::path> node;
    };
    // A USBnnn port maps to lp of nnn minus one under dev/usb when that printer exists. USB003 has
    // no lp2, USB000 would fall below lp0, and USB0001 finds nothing although port 1 exists, so
    // the digits must come as three.
    const Case cases[] = {
        {u"USB001", dev / "lp0"},  {u"USB002", dev / "lp1"},  {u"USB003", std::nullopt},
        {u"USB000", std::nullopt}, {u"USB1", std::nullopt},   {u"USB0001", std::nullopt},
        {u"usb001", std::nullopt}, {u"USB00x", std::nullopt}, {u"LPT1:", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::toAnsi(c.port));
        EXPECT_EQ(platform::usbPortDevice(c.port), c.node);
    }
}

TEST_F(FakeSysfs, IdentificationComesFromTheInterfaceAttribute) {
    addPrinter(0, "1-1", "5e21", "A", "MFG:K;MDL:RV-610B;CMD:CPE;\n");
    addPrinter(1, "1-2", "5e21", "B", "");
    // Without the attribute the node is asked; a plain file does not answer.
    writeFile(temp.path() / "dev/usb/lp1", "");

    // The attribute's trailing newline is not part of the answer.
    EXPECT_EQ(platform::queryDeviceId(path("5e21", "A")), "MFG:K;MDL:RV-610B;CMD:CPE;");
    // B has no attribute and its node is a plain file, and C has no device at all; neither yields
    // an identification.
    EXPECT_EQ(platform::queryDeviceId(path("5e21", "B")), std::nullopt);
    EXPECT_EQ(platform::queryDeviceId(path("5e21", "C")), std::nullopt);

    // The whole check, as the settings construction runs it.
    test::MemoryPrinter printer;
    printer.info = platform::PrinterInfo{};
    printer.info->portName = u"USB001";
    Devmode settings{};
    settings.priv.languageIndex = kLanguageTspl;
    ApplyUsbDeviceId(printer, settings);
    // RV-610B with CPE and no feed gives kLanguageEscPos and a feed of 27000.
    EXPECT_EQ(settings.priv.languageIndex, kLanguageEscPos);
    EXPECT_EQ(settings.priv.feedOffset, 27000);

    printer.info->portName = u"USB002";  // no identification: nothing changes
    settings.priv.languageIndex = kLanguageVml;
    ApplyUsbDeviceId(printer, settings);
    EXPECT_EQ(settings.priv.languageIndex, kLanguageVml);
}

TEST_F(FakeSysfs, NoTreeNoPrinters) {
    // With no tree under the roots, discovery finds nothing and no port maps to a node.
    EXPECT_TRUE(platform::enumerateUsbPrinters().empty());
    EXPECT_EQ(platform::usbPortDevice(u"USB001"), std::nullopt);
}

}  // namespace
}  // namespace vem
