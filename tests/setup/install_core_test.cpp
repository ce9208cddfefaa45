// The installation core against a recording stand-in of the print system.
#include <gtest/gtest.h>

#include "setup/install_core.h"
#include "tests/setup/recording_services.h"

namespace vem::setup {
namespace {

using test::RecordingMessages;
using test::RecordingServices;

// Builds a request for the model at modelIndex on port USB003, with both package variants taken
// from windowsPackage with an empty first argument. The language defaults to 1033, which the
// expectations below pair with the English texts; 2052 gives the Chinese ones.
InstallRequest requestFor(int modelIndex, std::string architecture, uint16_t language = 1033) {
    InstallRequest r;
    r.selection.modelIndex = modelIndex;
    r.port = "USB003";
    r.uiLanguage = language;
    r.architecture = std::move(architecture);
    r.x86Package = windowsPackage("", DriverVariant::X86);
    r.x64Package = windowsPackage("", DriverVariant::X64);
    return r;
}

// The record's fields follow from the variant and the name alone. dependentFiles is a
// NUL-separated list that ends in extra NULs, so each expected value is built with an explicit
// length; a plain literal would stop at the first NUL.
TEST(DriverRecord, CarriesTheRegistrationValuesOfEachVariant) {
    const DriverRecord x86 = makeDriverRecord(DriverVariant::X86, "Kalto KTL-PR100", {});
    EXPECT_EQ(x86.version, 3u);
    EXPECT_EQ(x86.name, "Kalto KTL-PR100");
    EXPECT_EQ(x86.environment, "Windows NT x86");
    EXPECT_EQ(x86.driverPath, "vemrend6.dll");
    EXPECT_EQ(x86.dataFile, "vemrend6.dat");
    EXPECT_EQ(x86.configFile, "vemrend6ui.dll");
    EXPECT_EQ(x86.defaultDataType, "RAW");
    // 29 = "vemrend6.dll" (12) + NUL + "vemrend6ui.dll" (14) + NUL + the closing NUL.
    EXPECT_EQ(x86.dependentFiles, std::string("vemrend6.dll\0vemrend6ui.dll\0\0", 29));

    const DriverRecord x64 = makeDriverRecord(DriverVariant::X64, "Kalto KTL-RC125", {});
    EXPECT_EQ(x64.environment, "Windows x64");
    // The x64 list names the UI library and the data file rather than the two libraries, and it
    // ends in three NULs: 14 + 1 + 12 + 3 = 30.
    EXPECT_EQ(x64.dependentFiles, std::string("vemrend6ui.dll\0vemrend6.dat\0\0\0", 30));
}

// Only the exact name "x64" selects the x64 variant. Every other name, including "Unknown",
// "Unknown architecture" and "Intel Itanium-based", falls back to "Windows NT x86" and the
// "i386\\" source folder.
TEST(InstallPrinter, ChoosesTheVariantByArchitectureName) {
    const struct {
        const char* architecture;
        const char* environment;
        const char* folder;
    } cases[] = {
        {"x64", "Windows x64", "amd64\\"},
        {"x86", "Windows NT x86", "i386\\"},
        {"Unknown", "Windows NT x86", "i386\\"},
        {"Unknown architecture", "Windows NT x86", "i386\\"},
        {"Intel Itanium-based", "Windows NT x86", "i386\\"},
    };
    // Fresh services and messages for each case, so calls recorded for one architecture cannot
    // show up in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.architecture);
        RecordingServices services;
        RecordingMessages messages;
        const InstallOutcome out =
            InstallPrinter(requestFor(0, c.architecture), services, messages);
        ASSERT_TRUE(out.ok);
        // The driver directory is asked for exactly once, and for the chosen environment.
        EXPECT_EQ(services.environments, std::vector<std::string>{c.environment});
        // Three copies in a fixed order: the UI library, then the render library from the
        // architecture folder, then the data file from the shared "dat\\" folder. Each target is
        // the returned directory joined with the file name.
        ASSERT_EQ(services.copies.size(), 3u);
        EXPECT_EQ(services.copies[0].first, std::string(c.folder) + "vemrend6ui.dll");
        EXPECT_EQ(services.copies[0].second, "C:\\drivers\\vemrend6ui.dll");
        EXPECT_EQ(services.copies[1].first, std::string(c.folder) + "vemrend6.dll");
        EXPECT_EQ(services.copies[2].first, "dat\\vemrend6.dat");
        EXPECT_EQ(services.copies[2].second, "C:\\drivers\\vemrend6.dat");
        ASSERT_EQ(services.drivers.size(), 1u);
        EXPECT_EQ(services.drivers[0].environment, c.environment);
        // A successful install shows no message at all.
        EXPECT_TRUE(messages.shown.empty());
    }
}

// Model index 1 gives "Kalto KTL-PR200". setDefaultPrinter is absent from the expected calls
// because the request leaves that option off. Printer names are listed only after the driver has
// been registered.
TEST(InstallPrinter, CreatesThePrinterInOrderWithItsRecord) {
    RecordingServices services;
    RecordingMessages messages;
    const InstallOutcome out = InstallPrinter(requestFor(1, "x86"), services, messages);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(services.calls, (std::vector<std::string>{
                                  "driverDirectory", "replaceFile", "replaceFile", "replaceFile",
                                  "addPrinterDriver", "printerNames", "addPrinter"}));
    // Three sleeps of 111 ms are expected, as many as there are file replacements.
    EXPECT_EQ(services.sleeps, (std::vector<int>{111, 111, 111}));
    ASSERT_EQ(services.printers.size(), 1u);
    const PrinterRecord& p = services.printers[0];
    EXPECT_EQ(p.printerName, "Kalto KTL-PR200");
    EXPECT_EQ(p.portName, "USB003");
    EXPECT_EQ(p.driverName, "Kalto KTL-PR200");
    EXPECT_EQ(p.printProcessor, "winprint");
    EXPECT_EQ(p.dataType, "RAW");
    EXPECT_EQ(p.attributes, 0x40u);
    // No default is set unless the selection asks for it.
    EXPECT_TRUE(services.defaults.empty());
}

// The base name is used when no existing name equals it exactly. Otherwise the result is the
// smallest n from 1 up whose " (copy n)" form is unused, with the suffix text chosen by the
// language. The order of the existing names does not matter. For example, {base, base (copy 2)}
// yields copy 1.
TEST(MakeUniquePrinterName, TakesTheSmallestFreeCopyNumber) {
    const std::string base = "Kalto KTL-PR100";
    // A 220-character name that is not the base leaves the base name free.
    const std::string atLimit(220, 'x');
    const struct {
        std::vector<std::string> existing;
        uint16_t language;
        std::string expected;
    } cases[] = {
        {{}, 1033, base},
        {{"Other", atLimit}, 1033, base},
        {{base}, 1033, base + " (copy 1)"},
        {{base, base + " (copy 1)"}, 1033, base + " (copy 2)"},
        {{base + " (copy 1)", base}, 1033, base + " (copy 2)"},
        {{base + " (copy 1)"}, 1033, base},
        {{base, base + " (copy 2)"}, 1033, base + " (copy 1)"},
        {{"kalto ktl-pr100"}, 1033, base},  // exact comparison
        {{base}, 2052, base + " (副本 1)"},
        {{base, base + " (副本 1)"}, 2052, base + " (副本 2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeUniquePrinterName(base, c.existing, c.language), c.expected);
    }
}

// existing already holds the base name, so the new printer becomes " (copy 1)". The default is set
// to that new name, not to the older printer of the base name.
TEST(InstallPrinter, MakesThePrinterJustCreatedTheDefault) {
    RecordingServices services;
    services.existing = std::vector<std::string>{"Kalto KTL-PR100"};
    RecordingMessages messages;
    InstallRequest request = requestFor(0, "x64");
    request.selection.setDefaultPrinter = true;
    const InstallOutcome out = InstallPrinter(request, services, messages);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.printerName, "Kalto KTL-PR100 (copy 1)");
    EXPECT_EQ(services.defaults, std::vector<std::string>{"Kalto KTL-PR100 (copy 1)"});
}

TEST(InstallPrinter, AFailedEnumerationKeepsTheDriverName) {
    RecordingServices services;
    // With no list, printerNames reports failure. The install still succeeds, and the printer
    // takes the driver name unchanged (model 2 is "Kalto KTL-RC125").
    services.existing.reset();
    RecordingMessages messages;
    const InstallOutcome out = InstallPrinter(requestFor(2, "x86"), services, messages);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(services.printers.at(0).printerName, "Kalto KTL-RC125");
}

// Only the render library fails to copy, yet no driver is registered and no default is set even
// though one was requested. The administrator hint is added for osChoice 3 and 6 in English and
// for 5 in Chinese, but not for 0 or 2.
TEST(InstallPrinter, ACopyFailureRegistersNothingAndNamesWhatWasCopied) {
    const struct {
        int osChoice;
        uint16_t language;
        const char* message;
    } cases[] = {
        {0, 1033, "Malfunction !"},
        {2, 1033, "Malfunction !"},
        {3, 1033, "Malfunction !\nPls try using <Run as administrator>open this App"},
        {6, 1033, "Malfunction !\nPls try using <Run as administrator>open this App"},
        {0, 2052, "安装过程发生错误！"},
        {5, 2052, "安装过程发生错误！\n请尝试<以管理员身份运行>安装文件。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        RecordingServices services;
        services.missingSources = {"i386\\vemrend6.dll"};
        RecordingMessages messages;
        InstallRequest request = requestFor(0, "x86", c.language);
        request.selection.osChoice = c.osChoice;
        request.selection.setDefaultPrinter = true;
        const InstallOutcome out = InstallPrinter(request, services, messages);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(services.copies.size(), 3u);  // every copy is attempted
        EXPECT_TRUE(services.drivers.empty());
        EXPECT_TRUE(services.defaults.empty());
        EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
        // filesLeft holds only the targets that were actually copied, in copy order; the failed
        // render library is not among them.
        EXPECT_EQ(out.filesLeft, (std::vector<std::string>{"C:\\drivers\\vemrend6ui.dll",
                                                           "C:\\drivers\\vemrend6.dat"}));
        EXPECT_FALSE(out.driverLeft);
    }
}

TEST(InstallPrinter, NoDriverDirectoryIsACopyFailure) {
    RecordingServices services;
    // With no driver directory nothing is copied. The copy-failure message is still shown, and
    // describeLeftovers returns an empty string when nothing is left behind.
    services.directory.reset();
    RecordingMessages messages;
    const InstallOutcome out = InstallPrinter(requestFor(0, "x86"), services, messages);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(services.copies.empty());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Malfunction !"});
    EXPECT_EQ(describeLeftovers(out, 1033), "");
}

// A nonzero return from addPrinterDriver shows the system text and then the driver-failure text.
// For x64 the system text gets a language-dependent prefix ("failed:" or "错误:"); for x86 it gets
// none.
TEST(InstallPrinter, ARefusedRegistrationShowsTheSystemTextAndCreatesNoPrinter) {
    const struct {
        const char* architecture;
        uint16_t language;
        std::vector<std::string> shown;
    } cases[] = {
        {"x86", 1033, {"system error 5", "Install printer driver failed !"}},
        {"x64", 1033, {"failed:system error 5", "Install printer driver failed !"}},
        {"x64", 2052, {"错误:system error 5", "安装打印机驱动过程发生错误！"}},
    };
    for (const auto& c : cases) {
        RecordingServices services;
        services.driverError = 5;
        RecordingMessages messages;
        const InstallOutcome out =
            InstallPrinter(requestFor(0, c.architecture, c.language), services, messages);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(services.printers.empty());
        EXPECT_EQ(messages.shown, c.shown);
        // All three copied files are reported as left behind. driverLeft stays empty because the
        // registration was refused.
        EXPECT_EQ(out.filesLeft.size(), 3u);
        EXPECT_FALSE(out.driverLeft);
    }
}

TEST(InstallPrinter, ARefusedPrinterReportsTheRegisteredDriverLeftBehind) {
    RecordingServices services;
    // The driver registers but the printer is refused: only the system text is shown and no
    // default is set.
    services.printerError = 1801;
    RecordingMessages messages;
    InstallRequest request = requestFor(0, "x64");
    request.selection.setDefaultPrinter = true;
    const InstallOutcome out = InstallPrinter(request, services, messages);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"system error 1801"});
    EXPECT_TRUE(services.defaults.empty());
    // describeLeftovers lists the files under one heading and then the driver under a second,
    // written as its name followed by its environment in parentheses.
    EXPECT_EQ(describeLeftovers(out, 1033),
              "Left in the driver directory:\n  C:\\drivers\\vemrend6ui.dll\n"
              "  C:\\drivers\\vemrend6.dll\n  C:\\drivers\\vemrend6.dat\n"
              "Driver left registered:\n  Kalto KTL-PR100 (Windows x64)");
}

}  // namespace
}  // namespace vem::setup
