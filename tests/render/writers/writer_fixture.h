// A job for the writer tests: an output buffer over an in-memory printer, settings from the
// default record, a paper, a device, a private page counter and a scratch hand-over folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/output/output_buffer.h"
#include "render/output/process_state.h"
#include "render/writers/language_writer.h"
#include "tests/doubles/memory_printer.h"

namespace vem::test {

class WriterTest : public ::testing::Test {
  protected:
    explicit WriterTest(uint32_t languageIndex = kLanguageEscPos);
    ~WriterTest() override;

    JobContext job() {
        return JobContext{settings, paper, device, renderDpi, jobId, output, process, folderText};
    }
    // Flushes the buffer and takes everything the spooler received since the last call.
    std::vector<uint8_t> sent();
    std::string sentText() {
        const auto bytes = sent();
        return std::string(bytes.begin(), bytes.end());
    }
    // The hand-over files in the scratch folder, sorted by name.
    std::vector<std::string> handOverFiles() const;
    std::vector<uint8_t> handOverFile(const std::string& name) const;

    MemoryPrinter printer;
    OutputBuffer output;
    Devmode settings;
    InstalledPaper paper{};
    DeviceDataFields device{};
    ProcessState process;
    uint32_t renderDpi = 203;
    uint16_t jobId = 12;
    std::filesystem::path scratch;  // removed afterwards
    std::filesystem::path folder;   // the hand-over folder as the file system sees it
    std::u16string folderText;      // and as the driver names it
};

// A deterministic pseudo-random page of `rows` x `rowBytes` bytes.
std::vector<uint8_t> randomPage(std::size_t rowBytes, std::size_t rows, uint32_t seed);

// A packed page holding a copy of `bytes`.
PackedPage packed(const std::vector<uint8_t>& bytes, int32_t rows);

}  // namespace vem::test
