/*
 * Checks installation through the platform calls: where driver directories lie for each
 * environment, which driver registrations are accepted, what an added printer reports about itself
 * and its driver, how registered driver file names map to loadable libraries, and how printers are
 * listed and the default is chosen. Each test runs on the fresh temporary root that HostTest
 * builds, with kDriver already registered there. Results are compared against paths under
 * temp_.root().
 */
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/install.h"
#include "platform/text.h"
#include "spooler/driver_library.h"
#include "spooler/printer_table.h"
#include "spooler/store.h"
#include "tests/spooler/spooler_fixture.h"

namespace vem::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

class InstallTest : public HostTest {};

// Environment names match ignoring case, as the lowercase x64 entry shows. An empty name selects
// the host environment's folder. Each directory must also exist on disk after the call.
TEST_F(InstallTest, DriverDirectoriesArePerEnvironmentUnderTheRoot) {
    const struct {
        std::u16string_view environment;
        const char* folder;
    } cases[] = {
        {u"Windows NT x86", "W32X86"},
        {u"windows x64", "x64"},
        {u"", host::hostEnvironment().folder.data()},
    };
    for (const auto& c : cases) {
        const auto directory = printerDriverDirectory(c.environment);
        ASSERT_TRUE(directory);
        EXPECT_EQ(fs::path(toAnsi(*directory)), temp_.root() / "drivers" / c.folder);
        EXPECT_TRUE(fs::is_directory(toAnsi(*directory)));
    }
    // Clearing the last error first proves that the refused call set it, rather than an earlier
    // value being left behind. A climbing name is refused as an environment, not resolved as a
    // path.
    setLastError(0);
    EXPECT_FALSE(printerDriverDirectory(u"../../etc"));
    EXPECT_EQ(lastError(), host::kErrorInvalidEnvironment);
}

// Each case copies the accepted driver and changes one field, so each expected code comes from
// that change alone. The accepted driver gives a full path for driverPath and still registers,
// because only its file name is looked up in the host driver directory where the fixture wrote the
// files.
TEST_F(InstallTest, DriverRegistrationNeedsItsFilesInTheDriverDirectory) {
    DriverInfo good;
    good.name = u"Kalto KTL-RC125";
    good.driverPath = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\vemrend6.dll";
    good.dataFile = u"vemrend6.dat";
    good.configFile = u"vemrend6ui.dll";
    struct Case {
        const char* what;
        void (*change)(DriverInfo&);
        uint32_t expected;
    };
    const Case cases[] = {
        {"full paths are kept by their file names", [](DriverInfo&) {}, kErrorSuccess},
        {"a missing file", [](DriverInfo& d) { d.configFile = u"absent.dll"; }, kErrorFileNotFound},
        {"a missing dependent file", [](DriverInfo& d) { d.dependentFiles = {u"absent.dat"}; },
         kErrorFileNotFound},
        {"a file name that climbs", [](DriverInfo& d) { d.dataFile = u"..\\.."; },
         kErrorInvalidParameter},
        {"an unknown environment", [](DriverInfo& d) { d.environment = u"Windows 3.1"; },
         host::kErrorInvalidEnvironment},
        {"no name", [](DriverInfo& d) { d.name.clear(); }, kErrorInvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriverInfo driver = good;
        c.change(driver);
        EXPECT_EQ(addPrinterDriver(driver), c.expected);
    }
}

// The driver name is given in lowercase, and no print processor or data type is set. The record
// therefore shows the defaults filled in, and the driver reports back under its registered
// spelling, kDriver.
TEST_F(InstallTest, APrinterAnswersWithItsDriverAndRecord) {
    PrinterInfo info;
    info.name = u"Receipts";
    info.portName = u"socket://127.0.0.1:9100";
    info.driverName = u"kalto ktl-pr100";
    info.attributes = 0x40;
    info.devmode = {1, 2, 3, 4};
    ASSERT_EQ(platform::addPrinter(info), kErrorSuccess);
    auto printer = openPrinter(u"Receipts");
    ASSERT_TRUE(printer);

    const auto record = printer->printerInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->printProcessor, u"winprint");
    EXPECT_EQ(record->dataType, u"RAW");
    EXPECT_EQ(record->attributes, 0x40u);
    EXPECT_EQ(record->devmode, info.devmode);

    const auto driver = printer->driverInfo();
    ASSERT_TRUE(driver);
    const fs::path dir = temp_.root() / "drivers" / std::string(host::hostEnvironment().folder);
    EXPECT_EQ(driver->name, kDriver);
    EXPECT_EQ(driver->environment, host::hostEnvironment().name);
    EXPECT_EQ(fs::path(toAnsi(driver->driverPath)), dir / "vemrend6.dll");
    EXPECT_EQ(fs::path(toAnsi(driver->configFile)), dir / "vemrend6ui.dll");
    // helpFile was never given, so it stays empty.
    EXPECT_EQ(driver->helpFile, u"");
    // The fixture registered the UI library and the data file as dependents, in that order. So
    // index 1 is the data file, resolved to a full path in the driver directory.
    ASSERT_EQ(driver->dependentFiles.size(), 2u);
    EXPECT_EQ(fs::path(toAnsi(driver->dependentFiles[1])), dir / "vemrend6.dat");
    // loadableLibrary turns the registered DLL name into the shared library that is actually
    // loaded beside it.
    EXPECT_EQ(host::loadableLibrary(toAnsi(driver->driverPath)), dir / "libvemrend6.so");
}

// A .dll name in either case becomes lib plus the unchanged stem plus .so, in the same folder. A
// name that already ends in .so, or a file of another kind, comes back as given.
TEST_F(InstallTest, RegisteredNamesResolveToTheLibrariesToLoad) {
    const struct {
        const char* registered;
        const char* loaded;
    } cases[] = {
        {"/r/drivers/x64/vemrend6.dll", "/r/drivers/x64/libvemrend6.so"},
        {"/r/drivers/x64/VEMREND6UI.DLL", "/r/drivers/x64/libVEMREND6UI.so"},
        {"/r/drivers/x64/libvemrend6.so", "/r/drivers/x64/libvemrend6.so"},
        {"/r/drivers/x64/vemrend6.dat", "/r/drivers/x64/vemrend6.dat"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::loadableLibrary(c.registered), fs::path(c.loaded)) << c.registered;
    }
}

// Printer names compare ignoring case, so a lowercase a collides with A. A socket port with no
// host and an unknown driver are both refused with their own codes.
TEST_F(InstallTest, PrinterListAndDefault) {
    PrinterInfo info;
    info.portName = u"LPT1:";
    info.driverName = kDriver;
    for (const char16_t* name : {u"B", u"A", u"C"}) {
        info.name = name;
        ASSERT_EQ(platform::addPrinter(info), kErrorSuccess);
    }
    info.name = u"a";
    EXPECT_EQ(platform::addPrinter(info), kErrorPrinterAlreadyExists);
    info.name = u"D";
    info.portName = u"socket://:9100";
    EXPECT_EQ(platform::addPrinter(info), kErrorInvalidParameter);
    info.portName = u"LPT1:";
    info.driverName = u"Nobody's Driver";
    EXPECT_EQ(platform::addPrinter(info), kErrorUnknownPrinterDriver);

    // Enumeration keeps the order the printers were added, B A C, not a sorted order, and the
    // refused printers are absent.
    std::vector<std::u16string> names;
    for (const PrinterInfo& p : enumPrinters()) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"B", u"A", u"C"}));

    host::Status status;
    auto store = host::Store::open(temp_.root(), status);
    ASSERT_TRUE(store);
    // Reads the default flags straight from the store rather than through the platform calls, so
    // the check sees what was persisted.
    const auto defaults = [&] {
        std::vector<std::u16string> out;
        std::vector<host::PrinterRecord> records;
        EXPECT_TRUE(host::listPrinters(*store, records).ok());
        for (const auto& r : records) {
            if (r.isDefault) out.push_back(r.info.name);
        }
        return out;
    };
    // Setting c after A shows that the name matches ignoring case and that the new default
    // replaces the old one, leaving exactly one. An unknown name fails and leaves C as the
    // default.
    EXPECT_TRUE(setDefaultPrinter(u"A"));
    EXPECT_TRUE(setDefaultPrinter(u"c"));
    EXPECT_EQ(defaults(), std::vector<std::u16string>{u"C"});
    EXPECT_FALSE(setDefaultPrinter(u"Nobody"));
    EXPECT_EQ(defaults(), std::vector<std::u16string>{u"C"});
}

}  // namespace
}  // namespace vem::test
