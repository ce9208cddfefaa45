// The rendering path on Windows: the driver's entry points, with the test's own small engine,
// print through the system spooler into a file. Under Wine the printer's port is mapped to a
// file by the spooler's port setting.
#include <windows.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "decoders/escpos_decoder.h"
#include "platform/engine/local_surface.h"
#include "platform/files.h"
#include "platform/install.h"
#include "platform/printer.h"
#include "render/ddi_entry.h"
#include "tests/render/render_fixture.h"

namespace vem::test {
namespace {

constexpr char16_t kDriverName[] = u"Kalto KTL-PR100";
constexpr char16_t kPrinterName[] = u"Vem Wine Test";

// Copies `from` into `folder` under `name` and overwrites an existing file. The char16_t paths are
// copied element by element into wstrings, which matches because wchar_t is 16 bits on Windows.
bool copyInto(const std::u16string& folder, const std::u16string& from, const wchar_t* name) {
    const std::wstring target = std::wstring(folder.begin(), folder.end()) + L"\\" + name;
    return CopyFileW(std::wstring(from.begin(), from.end()).c_str(), target.c_str(), FALSE) != 0;
}

// Maps LPT1: to a file outside the prefix; the spooler writes every raw job there.
bool mapPortToFile(const std::string& unixPath) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Printing\\Spooler", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const std::wstring value(unixPath.begin(), unixPath.end());
    // The value name is the port and the data is the host path. The byte count includes the
    // terminating null, and the path is widened char by char, so it must be ASCII.
    const LONG rc =
        RegSetValueExW(key, L"LPT1:", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

TEST(WineSpooler, ReceiptPrintsThroughTheSystemSpoolerIntoAFile) {
    const auto folder = platform::printerDriverDirectory(u"");
    ASSERT_TRUE(folder);
    ASSERT_TRUE(copyInto(*folder, deviceDataPath(), L"vemrend6.dat"));
    // The spooler only checks that the registered files exist; the engine here is our own.
    ASSERT_TRUE(copyInto(*folder, deviceDataPath(), L"vemrend6.dll"));
    ASSERT_TRUE(copyInto(*folder, deviceDataPath(), L"vemrend6ui.dll"));
    platform::DriverInfo driver;
    driver.name = kDriverName;
    driver.driverPath = u"vemrend6.dll";
    driver.dataFile = u"vemrend6.dat";
    driver.configFile = u"vemrend6ui.dll";
    const uint32_t added = platform::addPrinterDriver(driver);
    // A driver that is already installed is accepted, so the test passes again in a prefix that an
    // earlier run set up.
    ASSERT_TRUE(added == 0 || added == ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) << added;

    const std::string unixOutput =
        "/tmp/vem-wine-spooler-" + std::to_string(GetCurrentProcessId()) + ".prn";
    ASSERT_TRUE(mapPortToFile(unixOutput));
    platform::PrinterInfo info;
    info.name = kPrinterName;
    info.portName = u"LPT1:";
    info.driverName = kDriverName;
    const uint32_t created = platform::addPrinter(info);
    ASSERT_TRUE(created == 0 || created == ERROR_PRINTER_ALREADY_EXISTS) << created;

    auto printer = platform::openPrinter(kPrinterName);
    ASSERT_TRUE(printer);
    auto stored = printer->driverInfo();
    ASSERT_TRUE(stored);
    // Confirms that the printer is bound to the driver just added.
    EXPECT_EQ(stored->name, kDriverName);

    DRVENABLEDATA entry{};
    ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof entry, &entry));
    GDIINFO gdi{};
    DEVINFO devInfo{};
    std::wstring deviceName(kPrinterName,
                            kPrinterName + std::char_traits<char16_t>::length(kPrinterName));
    // GDIINFO is handed over as the ULONG buffer that the DrvEnablePDEV signature takes, sized by
    // sizeof gdi.
    DHPDEV pdev =
        DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
                      sizeof devInfo, &devInfo, nullptr, deviceName.data(), printer->handle());
    ASSERT_NE(pdev, nullptr);
    // 575 pixels pack into (575 + 3) / 4 * 4 / 8 = 72 bytes per row, the width checked on the
    // decoded page below.
    EXPECT_EQ(gdi.ulHorzRes, 575u);
    DrvCompletePDEV(pdev, reinterpret_cast<HDEV>(pdev));
    HSURF hsurf = DrvEnableSurface(pdev);
    ASSERT_NE(hsurf, nullptr);
    SURFOBJ* so = platform::lockLocalSurface(hsurf);
    // DrvStartDoc and the page calls find the PDEV through dhpdev.
    so->dhpdev = pdev;

    // The spooler job starts first so that its id can be passed to DrvStartDoc.
    const DWORD job = printer->startDoc(u"wine receipt", u"RAW");
    ASSERT_NE(job, 0u);
    std::wstring docName = L"wine receipt";
    ASSERT_TRUE(DrvStartDoc(so, docName.data(), job));
    ASSERT_TRUE(DrvStartPage(so));
    blackBox(100, 20, 200, 60)(*so);
    EXPECT_TRUE(DrvSendPage(so));
    EXPECT_TRUE(DrvEndDoc(so, 0));
    EXPECT_TRUE(printer->endDoc());
    // The surface is disabled before the PDEV that owns it.
    DrvDisableSurface(pdev);
    DrvDisablePDEV(pdev);

    std::u16string windowsOutput = u"Z:";
    // The same Unix path, seen through Wine's Z: drive with backslashes.
    for (char c : unixOutput) windowsOutput += c == '/' ? u'\\' : char16_t(c);
    // Reads at most 1 << 24 bytes, which is 16 MiB.
    const auto bytes = platform::readWholeFile(platform::nativePath(windowsOutput), 1 << 24);
    ASSERT_TRUE(bytes);
    const DecodedStream decoded = decodeEscPos(*bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.pages.size(), 1u);
    EXPECT_EQ(decoded.pages[0].bytesPerRow, 72u);
    // Removes the job file from the host's /tmp.
    DeleteFileW(std::wstring(windowsOutput.begin(), windowsOutput.end()).c_str());
}

}  // namespace
}  // namespace vem::test
