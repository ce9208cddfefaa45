// The setup program's installation against the real spooler of Windows (or Wine), run from the
// unpacked setup package as the current directory.
#include <windows.h>

#include <winspool.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "setup/install_core.h"
#include "setup/system_services.h"
#include "setup/win32/win32_system.h"
#include "tests/setup/recording_services.h"

namespace vem::setup {
namespace {

namespace fs = std::filesystem;

// Keeps only the low 8 bits of each wide character, which is enough for the ASCII names compared
// here. A null pointer yields an empty string.
std::string narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text) out.push_back(char(*text));
    return out;
}

// The multi-string as a list of names.
std::vector<std::string> names(const wchar_t* list) {
    // Walks a multi-string, a name then a NUL each time, and stops at the first empty name.
    // Trailing extra NULs therefore add nothing.
    std::vector<std::string> out;
    for (; list && *list; list += wcslen(list) + 1) out.push_back(narrow(list));
    return out;
}

// Copies the driver fields as narrow strings so they outlive the enumeration buffer.
struct RegisteredDriver {
    DWORD version = 0;
    std::string environment, driverPath, dataFile, configFile, defaultDataType;
    std::vector<std::string> dependentFiles;
};

std::optional<RegisteredDriver> findDriver(const wchar_t* environment, const std::string& name) {
    DWORD needed = 0, count = 0;
    // The first call passes no buffer and only learns the size needed; its failure is expected.
    EnumPrinterDriversW(nullptr, const_cast<wchar_t*>(environment), 3, nullptr, 0, &needed, &count);
    std::vector<BYTE> block(needed + 16);
    if (!EnumPrinterDriversW(nullptr, const_cast<wchar_t*>(environment), 3, block.data(),
                             DWORD(block.size()), &needed, &count)) {
        return std::nullopt;
    }
    // The block begins with count DRIVER_INFO_3W structures, and their strings point into the same
    // block.
    const auto* list = reinterpret_cast<const DRIVER_INFO_3W*>(block.data());
    for (DWORD i = 0; i < count; ++i) {
        if (narrow(list[i].pName) != name) continue;
        return RegisteredDriver{list[i].cVersion,
                                narrow(list[i].pEnvironment),
                                narrow(list[i].pDriverPath),
                                narrow(list[i].pDataFile),
                                narrow(list[i].pConfigFile),
                                narrow(list[i].pDefaultDataType),
                                names(list[i].pDependentFiles)};
    }
    return std::nullopt;
}

// The returned structure's strings point into block, so the caller must keep block alive while
// reading them.
std::optional<PRINTER_INFO_2W> findPrinter(const std::string& name, std::vector<BYTE>& block) {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    block.assign(needed + 16, 0);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, block.data(), DWORD(block.size()), &needed,
                       &count)) {
        return std::nullopt;
    }
    const auto* list = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
    for (DWORD i = 0; i < count; ++i) {
        if (narrow(list[i].pPrinterName) == name) return list[i];
    }
    return std::nullopt;
}

// Returns an empty string when there is no default printer or the call fails.
std::string defaultPrinter() {
    wchar_t name[512] = {};
    DWORD size = 512;
    return GetDefaultPrinterW(name, &size) ? narrow(name) : std::string();
}

// Registered paths include the system's driver directory, so only file names are compared.
std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// The printer is made the default and uses port "LPT1:"; the language stays at the request's
// default.
InstallRequest request(int model, const std::string& architecture) {
    InstallRequest r;
    r.selection.modelIndex = model;
    r.selection.setDefaultPrinter = true;
    r.port = "LPT1:";
    r.architecture = architecture;
    r.x86Package = windowsPackage("", DriverVariant::X86);
    r.x64Package = windowsPackage("", DriverVariant::X64);
    return r;
}

TEST(WineInstall, InstallsTheDriverAndPrinterAndPrintsTheTestPage) {
    const DetectedWindows windows = DetectWindows();
    SystemInstallServices services;
    test::RecordingMessages messages;
    const InstallOutcome first =
        InstallPrinter(request(0, windows.architecture), services, messages);
    ASSERT_TRUE(first.ok) << (messages.shown.empty() ? "" : messages.shown.back());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(first.printerName, "Kalto KTL-PR100");

    const bool x64 = windows.architecture == "x64";
    // The driver must be registered for the environment that matches the machine's architecture.
    const auto driver = findDriver(x64 ? L"Windows x64" : L"Windows NT x86", "Kalto KTL-PR100");
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->version, 3u);
    EXPECT_EQ(driver->environment, x64 ? "Windows x64" : "Windows NT x86");
    EXPECT_EQ(fileName(driver->driverPath), "vemrend6.dll");
    EXPECT_EQ(fileName(driver->dataFile), "vemrend6.dat");
    EXPECT_EQ(fileName(driver->configFile), "vemrend6ui.dll");
    EXPECT_EQ(driver->defaultDataType, "RAW");
    std::vector<std::string> dependent;
    for (const std::string& f : driver->dependentFiles) dependent.push_back(fileName(f));
    // The same file lists as the x64 and x86 records checked in install_core_test, read back
    // without the trailing NULs.
    EXPECT_EQ(dependent, x64 ? (std::vector<std::string>{"vemrend6ui.dll", "vemrend6.dat"})
                             : (std::vector<std::string>{"vemrend6.dll", "vemrend6ui.dll"}));
    // The registered paths must point to real files in the system's driver directory.
    for (const std::string& path : {driver->driverPath, driver->dataFile, driver->configFile}) {
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }

    std::vector<BYTE> block;
    const auto printer = findPrinter("Kalto KTL-PR100", block);
    ASSERT_TRUE(printer);
    EXPECT_EQ(narrow(printer->pPortName), "LPT1:");
    EXPECT_EQ(narrow(printer->pDriverName), "Kalto KTL-PR100");
    EXPECT_EQ(defaultPrinter(), "Kalto KTL-PR100");

    // The same model again: a second printer under the next free name, and that one becomes the
    // default, not the older printer of the base name.
    const InstallOutcome second =
        InstallPrinter(request(0, windows.architecture), services, messages);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.printerName, "Kalto KTL-PR100 (copy 1)");
    EXPECT_TRUE(findPrinter("Kalto KTL-PR100 (copy 1)", block));
    EXPECT_EQ(defaultPrinter(), "Kalto KTL-PR100 (copy 1)");

    // The test page through GDI reaches the spooler and the port (mapped to a file).
    const char* output = std::getenv("VEM_SETUP_PORT_FILE");
    ASSERT_NE(output, nullptr) << "VEM_SETUP_PORT_FILE names the file LPT1: is mapped to";
    // A blank 1-bit 308×87 bitmap serves as the logo and is deleted after printing.
    HBITMAP logo = CreateBitmap(308, 87, 1, 1, nullptr);
    PrintTestPage(second.printerName, textsFor(1033).testPage, logo);
    DeleteObject(logo);
    std::error_code ec;
    // The spooler writes to the port after PrintTestPage returns, so the file size is polled up to
    // 100 times at 100 ms intervals.
    for (int i = 0; i < 100 && fs::file_size(output, ec) == 0; ++i) Sleep(100);
    EXPECT_GT(fs::file_size(output, ec), 0u) << output;
}

// On a 64-bit system the 32-bit driver registers, but no printer can use it: the printer step
// fails with the system's text, and the outcome names the registered driver it leaves behind.
TEST(WineInstall, The32BitVariantRegistersForWindowsNtX86) {
    // The point of this test is a 32-bit driver on a 64-bit system.
    if (DetectWindows().architecture != "x64") GTEST_SKIP() << "needs a 64-bit system";
    SystemInstallServices services;
    test::RecordingMessages messages;
    // InstallForVariant installs the x86 variant directly.
    const InstallOutcome out =
        InstallForVariant(DriverVariant::X86, request(1, "x86"), services, messages);
    const auto driver = findDriver(L"Windows NT x86", "Kalto KTL-PR200");
    ASSERT_TRUE(driver);
    EXPECT_EQ(fileName(driver->driverPath), "vemrend6.dll");
    EXPECT_EQ(driver->environment, "Windows NT x86");
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The message is exactly the system text for ERROR_UNKNOWN_PRINTER_DRIVER, with no prefix and
    // no second message.
    EXPECT_EQ(messages.shown[0], systemErrorText(ERROR_UNKNOWN_PRINTER_DRIVER));
    ASSERT_TRUE(out.driverLeft);
    EXPECT_EQ(out.driverLeft->environment, "Windows NT x86");
    EXPECT_EQ(out.filesLeft.size(), 3u);
}

TEST(WineInstall, WithoutThePackageFilesNothingIsRegistered) {
    const fs::path here = fs::current_path();
    const fs::path empty = fs::temp_directory_path() / "vem-setup-empty";
    fs::create_directories(empty);
    // An empty current directory makes every package file missing.
    fs::current_path(empty);
    SystemInstallServices services;
    test::RecordingMessages messages;
    InstallRequest r = request(2, "x64");
    // Choice 6 adds the administrator hint to the message.
    r.selection.osChoice = 6;
    const InstallOutcome out = InstallPrinter(r, services, messages);
    // Restored right after the install and before any check, because the other tests in this file
    // rely on running from the unpacked package directory.
    fs::current_path(here);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{
                  "Malfunction !\nPls try using <Run as administrator>open this App"});
    EXPECT_FALSE(findDriver(L"Windows x64", "Kalto KTL-RC125"));
    std::vector<BYTE> block;
    EXPECT_FALSE(findPrinter("Kalto KTL-RC125", block));
}

}  // namespace
}  // namespace vem::setup
