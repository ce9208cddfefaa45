// The temporary print system the host tests run on.
#include "tests/spooler/spooler_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "platform/errors.h"
#include "platform/install.h"
#include "platform/text.h"

namespace vem::test {

namespace fs = std::filesystem;

// Makes a unique folder under TMPDIR, or under /tmp when TMPDIR is unset or empty; mkdtemp fills
// in the XXXXXX in place, and a failure throws. VEM_ROOT, VEM_SYSFS_ROOT and VEM_DEV_ROOT are then
// pointed into that folder for the code under test.
TempRoot::TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vem-host-test.XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    folder_ = pattern;
    fs::create_directories(folder_ / "sys");
    ::setenv("VEM_ROOT", root().c_str(), 1);
    ::setenv("VEM_SYSFS_ROOT", (folder_ / "sys").c_str(), 1);
    ::setenv("VEM_DEV_ROOT", (folder_ / "sys").c_str(), 1);
}

// Removal errors go to ec, so the destructor never throws.
TempRoot::~TempRoot() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    ::unsetenv("VEM_ROOT");
}

// An empty environment gives the host's driver directory, and each file written there holds its
// own name as content. driverPath is a bare file name, which registration looks up in that
// directory.
void HostTest::SetUp() {
    const auto directory = platform::printerDriverDirectory(u"");
    ASSERT_TRUE(directory);
    const fs::path dir(platform::toAnsi(*directory));
    for (const char* file : {"vemrend6.dll", "vemrend6ui.dll", "vemrend6.dat"}) {
        writeFile(dir / file, file);
    }
    platform::DriverInfo driver;
    driver.name = kDriver;
    driver.driverPath = u"vemrend6.dll";
    driver.dataFile = u"vemrend6.dat";
    driver.configFile = u"vemrend6ui.dll";
    driver.dependentFiles = {u"vemrend6ui.dll", u"vemrend6.dat"};
    driver.defaultDataType = u"RAW";
    ASSERT_EQ(platform::addPrinterDriver(driver), platform::kErrorSuccess);
}

void HostTest::addPrinter(std::u16string_view name, std::u16string_view port) {
    platform::PrinterInfo info;
    info.name = name;
    info.portName = port;
    info.driverName = kDriver;
    ASSERT_EQ(platform::addPrinter(info), platform::kErrorSuccess);
}

// Uses EXPECT rather than ASSERT so the helper can return a value. On failure the test records the
// status message and the caller gets null.
std::unique_ptr<platform::host::HostPrinter> HostTest::open(std::u16string_view name) {
    platform::host::Status status;
    auto printer = platform::host::openHostPrinter(temp_.root(), name, status);
    EXPECT_TRUE(printer) << status.message();
    return printer;
}

// Each step runs only if the previous one succeeded, and a short write also counts as a failure,
// so 0 means the job did not complete.
uint32_t HostTest::print(platform::Printer& printer, std::string_view bytes) {
    const uint32_t job = printer.startDoc(u"test", u"RAW");
    uint32_t written = 0;
    if (job == 0 || !printer.startPage() ||
        !printer.write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written) ||
        written != bytes.size() || !printer.endPage() || !printer.endDoc()) {
        return 0;
    }
    return job;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Creates any missing parent folders, then writes the bytes in binary mode, replacing earlier
// content.
void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vem::test
