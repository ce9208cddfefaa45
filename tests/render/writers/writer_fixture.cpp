// The writer test fixture.
#include "tests/render/writers/writer_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "platform/files.h"

namespace vem::test {

namespace fs = std::filesystem;

// Builds the printer, the default settings and a 203 dpi device, then prepares a scratch folder
// that belongs to the running test alone.
WriterTest::WriterTest(uint32_t languageIndex)
    : output(printer, languageIndex), settings(devmodeTemplate()) {
    settings.priv.languageIndex = languageIndex;
    device.rasterDpiX = 203;
    device.rasterDpiY = 203;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised test names contain '/', which is replaced so the scratch path stays one
    // directory deep.
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    scratch = fs::temp_directory_path() / ("vem-writers-" + name);
    // Leftovers from an earlier run of the same test are removed first.
    fs::remove_all(scratch);
#ifdef _WIN32
    folder = scratch / "prtmonlog";
    folderText = folder.u16string();
#else
    // The driver's own folder name, mapped under a scratch host root.
    setenv("VEM_ROOT", scratch.c_str(), 1);
    folder = scratch / "c" / "prtmonlog";
    folderText = kHandOverFolder;
#endif
    // Opens the spooler document that sent() drains.
    printer.startDoc(u"writer test", u"RAW");
}

WriterTest::~WriterTest() {
#ifndef _WIN32
    unsetenv("VEM_ROOT");
#endif
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

std::vector<uint8_t> WriterTest::sent() {
    // Flushing first hands buffered bytes to the printer, and a failed flush fails the test.
    EXPECT_TRUE(output.flushOutput());
    std::vector<uint8_t> bytes = std::move(printer.documents.back());
    // clear() puts the moved-from vector into a known empty state, so the next call returns only
    // bytes sent after this one.
    printer.documents.back().clear();
    return bytes;
}

std::vector<std::string> WriterTest::handOverFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload, a folder that was never created gives an empty list instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted to allow comparison with fixed
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> WriterTest::handOverFile(const std::string& name) const {
    return platform::readWholeFile(folder / name, 1u << 28).value_or(std::vector<uint8_t>{});
}

// rows is taken as given, not derived from the byte count, so tests can pair a full buffer with
// shapes such as zero rows.
PackedPage packed(const std::vector<uint8_t>& bytes, int32_t rows) {
    PackedPage page;
    page.rows = rows;
    page.totalBytes = bytes.size();
    page.buffer = std::make_unique<uint8_t[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), page.buffer.get());
    return page;
}

std::vector<uint8_t> randomPage(std::size_t rowBytes, std::size_t rows, uint32_t seed) {
    // The fixed seed gives the same page on every run, and each byte is the low 8 bits of one
    // 32-bit draw.
    std::mt19937 random(seed);
    std::vector<uint8_t> page(rowBytes * rows);
    for (auto& b : page) b = static_cast<uint8_t>(random());
    return page;
}

}  // namespace vem::test
