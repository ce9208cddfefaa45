// The interface library as applications reach it: installed with the rendering library and the
// data file into the system spooler, then asked through DeviceCapabilitiesW/A, DocumentPropertiesW
// and the default settings AddPrinterW stores. Every answer must equal the Linux build's answer
// for the same printer, from the file that VEM_UI_ANSWERS names (scripts/wine-tests.sh points it
// at the host build's ui_answers_host_test output).
#include <windows.h>
#include <winspool.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/windows/built_files.h"
#include "tests/windows/ui_answers.h"

namespace vem::test {
namespace {

constexpr DWORD kPrinterEventInitialize = 3;  // PRINTER_EVENT_INITIALIZE

std::wstring wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::vector<std::string> starting(const std::vector<std::string>& lines, std::string_view prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.starts_with(prefix)) found.push_back(line);
    }
    return found;
}

// Wine's spooler converts bin, file and paper names for the ANSI call and hands the other names
// over as the library wrote them, where Windows may convert them as well: either form reads back
// the same.
std::u16string readAnsiSlot(const uint8_t* slot, uint32_t chars) {
    std::string narrow(reinterpret_cast<const char*>(slot),
                       strnlen(reinterpret_cast<const char*>(slot), chars));
    if (narrow.empty()) return {};
    std::wstring converted(chars, L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), int(narrow.size()),
                                      converted.data(), int(chars));
    return std::u16string(converted.begin(), converted.begin() + n);
}

// A UTF-16 name in Latin letters has a zero in every second byte.
bool wideSlot(const uint8_t* slot) {
    return slot[0] != 0 && slot[1] == 0;
}

// Line by line; a long record line names the first character that differs rather than
// printing thousands of hex digits twice.
void expectSameLines(const std::vector<std::string>& actual,
                     const std::vector<std::string>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        if (actual[i].size() < 200 && expected[i].size() < 200) {
            EXPECT_EQ(actual[i], expected[i]);
            continue;
        }
        std::size_t at = 0;
        while (at < actual[i].size() && at < expected[i].size() &&
               actual[i][at] == expected[i][at]) {
            ++at;
        }
        ADD_FAILURE() << expected[i].substr(0, expected[i].find(' ')) << " differs from character "
                      << at << ": " << actual[i].substr(at, 40) << " here, "
                      << expected[i].substr(at, 40) << " on Linux";
    }
}

bool copyBuilt(const std::wstring& from, const std::wstring& folder, const wchar_t* name) {
    return CopyFileW(from.c_str(), (folder + L"\\" + name).c_str(), FALSE) != 0;
}

class SpoolerUi : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* answers = std::getenv("VEM_UI_ANSWERS");
        if (!answers) {
            skip_ = "VEM_UI_ANSWERS names no answer file (scripts/wine-tests.sh sets it)";
            return;
        }
        if (builtUiDll().empty()) {
            skip_ = "the interface library is not part of this build";
            return;
        }
        expected_ = readLines(answers);
        if (expected_.empty()) {
            failure_ = std::string("no answers in ") + answers +
                       "; run the Linux tests first (ctest --test-dir build/host -R ui_answers)";
            return;
        }
        install();
    }

    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_TRUE(failure_.empty()) << failure_;
    }

    static void install() {
        wchar_t folder[MAX_PATH * 2] = {};
        DWORD needed = 0;
        if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                        sizeof folder, &needed)) {
            failure_ = "GetPrinterDriverDirectoryW failed";
            return;
        }
        if (!copyBuilt(builtRenderDll(), folder, L"vemrend6.dll") ||
            !copyBuilt(builtUiDll(), folder, L"vemrend6ui.dll") ||
            !copyBuilt(builtDeviceData(), folder, L"vemrend6.dat")) {
            failure_ = "copying the driver files failed";
            return;
        }
        failure_ = addAnswerPrinter(u"vemrend6.dll", u"vemrend6.dat", u"vemrend6ui.dll", u"LPT1:");
        if (!failure_.empty()) return;
        // Windows' spooler then sends the interface library the printer event that writes the
        // first paper list; Wine's sends none, so the test sends it as Windows would.
        HMODULE ui = LoadLibraryW(builtUiDll().c_str());
        auto* event = ui ? reinterpret_cast<BOOL APIENTRY (*)(LPWSTR, INT, DWORD, LPARAM)>(
                               reinterpret_cast<void*>(GetProcAddress(ui, "DrvPrinterEvent")))
                         : nullptr;
        std::wstring printerName = wide(kAnswerPrinter);
        if (!event || !event(printerName.data(), kPrinterEventInitialize, 0, 0)) {
            failure_ = "the printer event failed";
        }
        if (ui) FreeLibrary(ui);
    }

    static std::string skip_;
    static std::string failure_;
    static std::vector<std::string> expected_;
};
std::string SpoolerUi::skip_;
std::string SpoolerUi::failure_;
std::vector<std::string> SpoolerUi::expected_;

TEST_F(SpoolerUi, AddPrinterStoresTheLibrarysDefaultSettings) {
    HANDLE printer = nullptr;
    std::wstring name = wide(kAnswerPrinter);
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    ASSERT_TRUE(GetPrinterW(printer, 2, block.data(), needed, &needed));
    ClosePrinter(printer);
    const DEVMODEW* stored = reinterpret_cast<const PRINTER_INFO_2W*>(block.data())->pDevMode;
    ASSERT_NE(stored, nullptr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(stored);
    std::vector<uint8_t> record(bytes, bytes + stored->dmSize + stored->dmDriverExtra);
    clearNameTails(record);
    const std::string line = recordLine("default", 1, record.data(), record.size());
    expectSameLines({line}, starting(expected_, "default "));
}

TEST_F(SpoolerUi, DeviceCapabilitiesAnswerAsOnLinux) {
    const std::wstring name = wide(kAnswerPrinter);
    const std::vector<std::string> wideLines = capabilityLines([&](uint16_t index, void* output) {
        return int32_t(DeviceCapabilitiesW(name.c_str(), L"LPT1:", index,
                                           static_cast<LPWSTR>(output), nullptr));
    });
    expectSameLines(wideLines, starting(expected_, "caps "));

    const std::string narrowName(name.begin(), name.end());
    std::vector<std::string> narrowLines;
    std::vector<uint8_t> output(kOutputBytes);
    for (const CapabilityIndex& index : capabilityIndexes()) {
        CapabilityAnswer answer;
        answer.withoutBuffer =
            DeviceCapabilitiesA(narrowName.c_str(), "LPT1:", index.index, nullptr, nullptr);
        std::fill(output.begin(), output.end(), 0);
        if (index.limited) std::memcpy(output.data(), &kSlotLimit, sizeof kSlotLimit);
        answer.withBuffer = DeviceCapabilitiesA(narrowName.c_str(), "LPT1:", index.index,
                                                reinterpret_cast<LPSTR>(output.data()), nullptr);
        if (!wideSlot(output.data())) {
            decodeOutput(index, output.data(), answer, 1, readAnsiSlot);
        } else {
            decodeOutput(index, output.data(), answer);
        }
        narrowLines.push_back(capabilityLine(index.index, answer));
    }
    expectSameLines(narrowLines, starting(expected_, "caps "));
}

TEST_F(SpoolerUi, DocumentPropertiesAnswerAsOnLinux) {
    std::wstring name = wide(kAnswerPrinter);
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    const std::vector<std::string> lines =
        documentLines([&](uint32_t mode, uint8_t* output, uint8_t* input) {
            return int32_t(DocumentPropertiesW(nullptr, printer, name.data(),
                                               reinterpret_cast<DEVMODEW*>(output),
                                               reinterpret_cast<DEVMODEW*>(input), mode));
        });
    ClosePrinter(printer);
    expectSameLines(lines, starting(expected_, "properties-"));
}

}  // namespace
}  // namespace vem::test
