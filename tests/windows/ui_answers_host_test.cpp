// The interface library's answers on Linux, written where the Windows build's spooler test reads
// them: the host print system, with the driver installed from this build's files, is asked what
// Windows applications ask through the spooler.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/install.h"
#include "platform/printer.h"
#include "tests/windows/ui_answers.h"
#include "ui/interface_types.h"

namespace vem::test {
namespace {

namespace fs = std::filesystem;

// A fresh print system in a temporary folder, with no USB printers to find.
class HostRoot {
  public:
    HostRoot() {
        char name[] = "/tmp/vem-ui-answers.XXXXXX";
        if (::mkdtemp(name)) folder_ = name;
        ::setenv("VEM_ROOT", (folder_ / "root").c_str(), 1);
        ::setenv("VEM_SYSFS_ROOT", (folder_ / "sys").c_str(), 1);
        ::setenv("VEM_DEV_ROOT", (folder_ / "sys").c_str(), 1);
    }
    ~HostRoot() {
        ::unsetenv("VEM_ROOT");
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

  private:
    fs::path folder_;
};

// The printer's name as the interface library's exports take it.
char16_t* printerName() {
    static std::u16string name = kAnswerPrinter;
    return name.data();
}

// What DocumentPropertiesW hands the library: the header with the printer's handle (or none)
// and the caller's records; the output record's own dmSize is what the caller declared.
int32_t documentProperties(HANDLE printer, uint32_t mode, uint8_t* output, uint8_t* input) {
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = printerName();
    header.pdmIn = reinterpret_cast<DEVMODEW*>(input);
    header.pdmOut = reinterpret_cast<DEVMODEW*>(output);
    if (output) {
        uint16_t declared;
        std::memcpy(&declared, output + offsetof(DEVMODEW, dmSize), sizeof declared);
        header.cbOut = declared;
    }
    header.fMode = mode;
    return DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header));
}

// The driver from this build's files and the printer, in the current print system.
std::string install(std::vector<uint8_t> settings = {}) {
    const auto directory = platform::printerDriverDirectory(u"");
    if (!directory) return "no driver directory";
    const fs::path folder(std::string(directory->begin(), directory->end()));
    fs::create_directories(folder);
    for (const auto& [from, to] :
         {std::pair{VEM_RENDER_LIBRARY, "vemrend6.so"}, std::pair{VEM_UI_LIBRARY, "vemrend6ui.so"},
          std::pair{VEM_DEVICE_DATA, "vemrend6.dat"}}) {
        fs::copy_file(from, folder / to, fs::copy_options::overwrite_existing);
    }
    return addAnswerPrinter(u"vemrend6.so", u"vemrend6.dat", u"vemrend6ui.so", u"/dev/null",
                            std::move(settings));
}

TEST(UiAnswers, HostPrintSystemAnswersAsWindowsApplicationsAsk) {
    // Windows' AddPrinter asks the library for the default settings of the new printer (no
    // printer handle, an output record that declares the full size) and stores them with the
    // printer; the host print system stores none, so the printer is made twice: once to ask,
    // once with the answer.
    std::vector<uint8_t> initial(kRecordBytes);
    {
        HostRoot first;
        ASSERT_EQ(install(), "");
        const uint16_t fullSize = kRecordBytes;
        std::memcpy(initial.data() + offsetof(DEVMODEW, dmSize), &fullSize, sizeof fullSize);
        ASSERT_EQ(documentProperties(nullptr, kOutBuffer, initial.data(), nullptr), 1);
        clearNameTails(initial);
    }
    HostRoot root;
    ASSERT_EQ(install(initial), "");
    std::vector<std::string> lines = {recordLine("default", 1, initial.data(), initial.size())};

    // The spooler's printer event writes the printer's first paper list.
    ASSERT_TRUE(DrvPrinterEvent(printerName(), PRINTER_EVENT_INITIALIZE, 0, 0));

    // Wine's spooler passes the capabilities no printer handle (Windows' passes one); the library
    // then opens the printer by its name.
    for (std::string& line : capabilityLines([](uint16_t index, void*output) {
             return int32_t(DrvDeviceCapabilities(nullptr, printerName(), index, output, nullptr));
         })) {
        lines.push_back(std::move(line));
    }
    auto printer = platform::openPrinter(kAnswerPrinter);
    ASSERT_TRUE(printer);
    for (std::string& line : documentLines([&](uint32_t mode, uint8_t*out, uint8_t*in) {
             return documentProperties(printer->handle(), mode, out, in);
         })) {
        lines.push_back(std::move(line));
    }

    // Enough to know the questions reached the library; the Windows test compares every answer.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "caps 8 220 220"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "properties-size 2968 0 "), lines.end());
    writeLines(VEM_UI_ANSWERS, lines);
}

}  // namespace
}  // namespace vem::test
