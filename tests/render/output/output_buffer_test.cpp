// The output buffer: block sizes handed to the spooler, the failure bit, the capture copy.
#include "render/output/output_buffer.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "settings/devmode.h"
#include "tests/support/hex_compare.h"
#include "tests/doubles/memory_printer.h"

namespace vem {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> pattern(std::size_t n, uint8_t seed = 0) {
    std::vector<uint8_t> bytes(n);
    // Byte i is i x 7 + seed, modulo 256. With seed 0 the bytes are 0, 7, 14, and byte 37 is 259
    // mod 256 = 3. Because 7 is odd, the pattern repeats only every 256 bytes.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    return bytes;
}

struct BlockCase {
    const char* name;
    std::vector<std::size_t> writes;  // sizes of successive writeBytes calls
    // These are the WritePrinter calls counted before the final flush.
    uint32_t spoolerWrites;           // WritePrinter calls they cause
    std::size_t held;                 // bytes left in the buffer
};

class OutputBufferBlocks : public ::testing::TestWithParam<BlockCase> {};

// This checks the spooler's state before the flush: it has received everything except the held
// bytes. After flushOutput it must have the whole stream, byte for byte and in order.
TEST_P(OutputBufferBlocks, HandsTheSpoolerFullBlocksAndKeepsTheRest) {
    const BlockCase& c = GetParam();
    test::MemoryPrinter printer;
    printer.startDoc(u"doc", u"RAW");
    OutputBuffer buffer(printer, kLanguageEscPos);
    std::vector<uint8_t> all;
    for (std::size_t n : c.writes) {
        // Seeding with the running total makes successive writes differ, so a block sent in the
        // wrong order would fail the byte comparison.
        const auto bytes = pattern(n, static_cast<uint8_t>(all.size()));
        EXPECT_EQ(buffer.writeBytes(bytes.data(), n), static_cast<std::ptrdiff_t>(n));
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(printer.writeCalls, c.spoolerWrites);
    EXPECT_EQ(buffer.held(), c.held);
    EXPECT_EQ(printer.documents.back().size(), all.size() - c.held);
    EXPECT_TRUE(buffer.flushOutput());
    EXPECT_EQ(buffer.held(), 0u);
    EXPECT_BYTES_EQ(all, printer.documents.back());
    EXPECT_FALSE(buffer.failed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputBufferBlocks,
    ::testing::Values(BlockCase{"ExactlyFull", {327680}, 0, 327680},
                      BlockCase{"FullThenOneByte", {327680, 1}, 1, 1},
                      BlockCase{"OversizedSingleWrite", {400000}, 1, 72320},
                      BlockCase{"ManySmallWrites", {100000, 100000, 100000, 100000}, 1, 72320},
                      BlockCase{"TwoBlocksAndChange", {700000}, 2, 44640}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputBuffer, FailedOrShortSpoolerWriteStopsAllLaterOutput) {
    // The spooler accepts no bytes at all, or a short 100 bytes, of the 1000 that are flushed.
    for (const uint64_t budget : {uint64_t{0}, uint64_t{100}}) {
        SCOPED_TRACE(budget);
        test::MemoryPrinter printer;
        printer.startDoc(u"doc", u"RAW");
        printer.writeBudget = budget;
        OutputBuffer buffer(printer, kLanguageTspl);
        const auto bytes = pattern(1000);
        // The 1000 bytes fit in the block, so this write only buffers and succeeds; the failure
        // shows first at the flush.
        EXPECT_EQ(buffer.writeBytes(bytes.data(), bytes.size()), 1000);
        EXPECT_FALSE(buffer.flushOutput());
        EXPECT_TRUE(buffer.failed());
        EXPECT_EQ(buffer.statusFlags() & kStatusOutputFailed, kStatusOutputFailed);
        const uint32_t calls = printer.writeCalls;
        // Once failed, writes return -1 and the flush fails without calling the spooler, so the
        // document keeps exactly `budget` bytes.
        printer.writeBudget.reset();  // the spooler would take bytes again; the job stays failed
        EXPECT_EQ(buffer.writeBytes(bytes.data(), 1), -1);
        EXPECT_EQ(buffer.writeBytes(bytes.data(), bytes.size()), -1);
        EXPECT_FALSE(buffer.flushOutput());
        EXPECT_EQ(printer.writeCalls, calls);
        EXPECT_EQ(printer.documents.back().size(), budget);
    }
}

TEST(OutputBuffer, WriteThatNeedsAFailingFlushReturnsMinusOne) {
    test::MemoryPrinter printer;
    printer.startDoc(u"doc", u"RAW");
    printer.writeBudget = 0;
    OutputBuffer buffer(printer, kLanguageEscPos);
    // 400000 bytes exceed one block, so writeBytes must flush during the call. The refused flush
    // makes the write itself return -1.
    const auto bytes = pattern(400000);
    EXPECT_EQ(buffer.writeBytes(bytes.data(), bytes.size()), -1);
    EXPECT_TRUE(buffer.failed());
}

TEST(OutputBuffer, CancelledJobWritesNothing) {
    test::MemoryPrinter printer;
    printer.startDoc(u"doc", u"RAW");
    OutputBuffer buffer(printer, kLanguageEscPos);
    EXPECT_EQ(buffer.writeBytes("ab", 2), 2);
    // The two held bytes were never flushed, so the spooler is never called at all.
    buffer.markFailed();
    EXPECT_EQ(buffer.writeBytes("c", 1), -1);
    EXPECT_FALSE(buffer.flushOutput());
    EXPECT_EQ(printer.writeCalls, 0u);
}

TEST(OutputBuffer, ClearDropsHeldBytes) {
    test::MemoryPrinter printer;
    printer.startDoc(u"doc", u"RAW");
    OutputBuffer buffer(printer, kLanguageEscPos);
    buffer.writeBytes("dropped", 7);
    // clear discards the held bytes before they are sent, so only the later bytes reach the
    // spooler.
    buffer.clear();
    buffer.writeBytes("kept", 4);
    EXPECT_TRUE(buffer.flushOutput());
    EXPECT_BYTES_EQ(test::bytesOf("kept"), printer.documents.back());
}

TEST(OutputBuffer, FlushedBytesReachTheCaptureFileExceptForVml) {
    const fs::path dir = fs::temp_directory_path() / "vem-output-buffer-capture";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const uint32_t language : {kLanguageVml, kLanguageEscPos, kLanguageTspl, kLanguageZpl}) {
        SCOPED_TRACE(language);
        const fs::path path = dir / ("capture" + std::to_string(language) + ".prt");
        {
            test::MemoryPrinter printer;
            printer.startDoc(u"doc", u"RAW");
            platform::File capture =
                platform::File::openNative(path, platform::FileMode::WriteReplace);
            ASSERT_TRUE(capture.isOpen());
            OutputBuffer buffer(printer, language);
            buffer.setCaptureFile(&capture);
            buffer.writeBytes("flushed", 7);
            EXPECT_TRUE(buffer.flushOutput());
            // copyToCapture writes to the capture in every language. Only flushed bytes are
            // skipped for VML, so VML captures hold just "|record".
            buffer.copyToCapture("|record", 7);  // the VML records are copied this way
            // Once the capture file is detached, the later "after" bytes reach the spooler but not
            // the capture.
            buffer.setCaptureFile(nullptr);
            buffer.writeBytes("after", 5);
            EXPECT_TRUE(buffer.flushOutput());
        }
        const auto captured = platform::readWholeFile(path, 1000);
        ASSERT_TRUE(captured);
        const std::string expected = language == kLanguageVml ? "|record" : "flushed|record";
        EXPECT_EQ(std::string(captured->begin(), captured->end()), expected);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vem
