// VML: hand-over records and their names, the spooler references, the page number.
#include "render/writers/vml_writer.h"

#include <filesystem>
#include <fstream>

#include "decoders/vml_decoder.h"
#include "platform/files.h"
#include "render/writers/hand_over_store.h"
#include "settings/text.h"
#include "tests/render/writers/writer_fixture.h"
#include "tests/support/hex_compare.h"

namespace vem::test {
namespace {

namespace fs = std::filesystem;

// Every VML test starts from an 80 mm gap label with a 3 mm gap and a 1 mm gap offset.
class VmlTest : public WriterTest {
  protected:
    VmlTest() : WriterTest(kLanguageVml) {
        paper.width = 80000;
        paper.gapHeight = 3000;
        paper.gapOffset = 1000;
        paper.stockFlags = kStockGapLabel;
    }
};

// The page image goes to a hand-over file. The spooler gets only an 8-byte reference whose last
// four bytes hold the record size in little-endian order: 0x1CFE = 7422.
TEST_F(VmlTest, PageRecordAndItsReference) {
    const auto page = randomPage(72, 100, 5);
    VmlWriter().writePageImage(job(), packed(page, 100));
    EXPECT_BYTES_EQ(fromHex("1D 1D 76 76 FE 1C 00 00"), sent());
    // The first page of a fresh process is number 2, and job id 12 is written with three digits.
    ASSERT_EQ(handOverFiles(), std::vector<std::string>{"page_0002_jobid_012_0.dat"});
    const auto record = handOverFile("page_0002_jobid_012_0.dat");
    // In these tests a record is 22 header bytes plus rows * (row bytes + 2), so here 22 + 100 *
    // 74 = 7422.
    EXPECT_EQ(record.size(), 7422u);
    EXPECT_BYTES_EQ(fromHex("53 49 5A 01 7F 02 64 00 18 00 08 00 02 00 1D 76 30 00 4A 00 64 00"),
                    std::span(record).first(22));
    // Decoding the stored record must give back the page bits unchanged.
    const auto decoded = decodeVmlPageRecord(record);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.bits, page);
}

TEST_F(VmlTest, CopiesGetConsecutivePageNumbers) {
    settings.dm.dmCopies = 2;
    const std::vector<uint8_t> page(72 * 100, 0x81);
    VmlWriter().writePage(job(), packed(page, 100));
    // Each copy stores its own record and sends its own reference, numbered 2 and then 3.
    EXPECT_BYTES_EQ(fromHex("1D 1D 76 76 FE 1C 00 00 1D 1D 76 76 FE 1C 00 00"), sent());
    ASSERT_EQ(handOverFiles(),
              (std::vector<std::string>{"page_0002_jobid_012_0.dat", "page_0003_jobid_012_0.dat"}));
    EXPECT_EQ(decodeVmlPageRecord(handOverFile("page_0003_jobid_012_0.dat")).pageNumber, 3);

    // Zero copies send nothing and add no file, so only the two earlier files remain.
    settings.dm.dmCopies = 0;
    VmlWriter().writePage(job(), packed(page, 100));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(handOverFiles().size(), 2u);
}

TEST_F(VmlTest, TakenNameMovesToTheNextIndex) {
    for (int i = 0; i < 3; ++i) process.nextVmlPageNumber();  // the next page is number 5
    fs::create_directories(folder);
    // An existing file with index 0 is left untouched, and the new record takes index 1 with the
    // same page number.
    std::ofstream(folder / "page_0005_jobid_012_0.dat") << "older";
    const std::vector<uint8_t> page(8, 0xF0);
    VmlWriter().writePageImage(job(), packed(page, 8));
    ASSERT_EQ(handOverFiles(),
              (std::vector<std::string>{"page_0005_jobid_012_0.dat", "page_0005_jobid_012_1.dat"}));
    EXPECT_BYTES_EQ(bytesOf("older"), handOverFile("page_0005_jobid_012_0.dat"));
    EXPECT_TRUE(decodeVmlPageRecord(handOverFile("page_0005_jobid_012_1.dat")).ok());
}

TEST_F(VmlTest, JobRecord) {
    struct Case {
        const char* name;
        int32_t stockSpeed, stockDensity;
        uint32_t printSpeed, printDensity;
        const char* expected;
    };
    // In these cases the last two bytes follow the chosen speed and density. Document values 400
    // and 5 give 02 04. Paper values 200 and 9 override them, giving 00 08. Zeros in both fall
    // back to the device's 600 and 3, giving 04 02. Each density byte is one less than its
    // setting.
    device.speedDefault = 600;
    device.densityDefault = 0x0103;  // only the low byte counts
    settings.priv.postAction = 3;
    settings.priv.feedOffset = 20000;
    const Case cases[] = {
        {"Document", 0, 0, 400, 5, "1B 73 03 9F 00 02 04"},
        {"Paper", 200, 9, 400, 5, "1B 73 03 9F 00 00 08"},
        {"Device", 0, 0, 0, 0, "1B 73 03 9F 00 04 02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paper.stockSpeed = c.stockSpeed;
        paper.stockDensity = c.stockDensity;
        settings.priv.printSpeed = c.printSpeed;
        settings.priv.printDensity = c.printDensity;
        const auto record = vmlJobRecord(job());
        EXPECT_BYTES_EQ(fromHex(c.expected), record);
    }
    // writeJobSetup sends nothing to the spooler and stores the record as page 0, with the values
    // of the last case.
    VmlWriter().writeJobSetup(job());
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(handOverFiles(), std::vector<std::string>{"page_0000_jobid_012_0.dat"});
    EXPECT_BYTES_EQ(fromHex("1B 73 03 9F 00 04 02"), handOverFile("page_0000_jobid_012_0.dat"));
}

// Command texts go to hand-over files numbered 0 instead of to the spooler.
TEST_F(VmlTest, CommandTextsAreStoredAndThePageNumberWrapsAtTheJobEnd) {
    copyText(settings.priv.userCommands[3], u"END");
    for (int i = 1; i < 9000; ++i) process.nextVmlPageNumber();
    ASSERT_EQ(process.vmlPageNumber(), 9000);
    VmlWriter().writeCommandHook(job(), CommandPhase::PageEnd);  // empty text: nothing
    EXPECT_EQ(process.vmlPageNumber(), 9000);
    // The job-end hook stores END and, with the counter at 9000, resets it to 1.
    VmlWriter().writeCommandHook(job(), CommandPhase::JobEnd);
    EXPECT_EQ(process.vmlPageNumber(), 1);
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(handOverFiles(), std::vector<std::string>{"page_0000_jobid_012_0.dat"});
    EXPECT_BYTES_EQ(bytesOf("END"), handOverFile("page_0000_jobid_012_0.dat"));

    // A counter at 8999 is left unchanged by the wrap.
    ProcessState below;
    for (int i = 1; i < 8999; ++i) below.nextVmlPageNumber();
    below.wrapVmlPageNumber();
    EXPECT_EQ(below.vmlPageNumber(), 8999);
}

// With a capture file set, the command text, the job record and the page record are written into
// it in call order: 5 + 7 + 34 bytes.
TEST_F(VmlTest, RecordsGoToTheCaptureFileAndOnlyReferencesToTheSpooler) {
    fs::create_directories(scratch);
    const fs::path capturePath = scratch / "job.prt";
    platform::File capture =
        platform::File::openNative(capturePath, platform::FileMode::WriteReplace);
    ASSERT_TRUE(capture.isOpen());
    output.setCaptureFile(&capture);
    copyText(settings.priv.userCommands[0], u"HELLO");
    const std::vector<uint8_t> page(2 * 3, 0xFF);
    VmlWriter writer;
    writer.writeCommandHook(job(), CommandPhase::JobStart);
    writer.writeJobSetup(job());
    writer.writePage(job(), packed(page, 3));
    const auto stream = sent();
    output.setCaptureFile(nullptr);
    capture.close();

    // The stream holds a single reference, for the page record of 22 + 3 * (2 + 2) = 34 bytes. The
    // command text and the job record get none.
    const auto refs = decodeVmlReferences(stream);
    ASSERT_TRUE(refs.ok()) << refs.error;
    EXPECT_EQ(refs.recordSizes, std::vector<uint32_t>{22 + 3 * 4});
    const auto captured =
        platform::readWholeFile(capturePath, 1000).value_or(std::vector<uint8_t>{});
    ASSERT_EQ(captured.size(), 5u + 7u + 34u);
    EXPECT_BYTES_EQ(bytesOf("HELLO"), std::span(captured).first(5));
    // The last 34 captured bytes equal the page record stored as page 2.
    EXPECT_BYTES_EQ(handOverFile("page_0002_jobid_012_0.dat"), std::span(captured).last(34));
}

// A regular file where the folder belongs makes storing fail. The reference with size 0x22 = 22 +
// 4 * (1 + 2) is still sent, and the file is left as it was.
TEST_F(VmlTest, UnwritableFolderSkipsTheFileButKeepsTheReference) {
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "a file where the folder should be";
    const std::vector<uint8_t> page(4, 0x0F);
    VmlWriter().writePageImage(job(), packed(page, 4));
    EXPECT_BYTES_EQ(fromHex("1D 1D 76 76 22 00 00 00"), sent());
    EXPECT_FALSE(storeRecord(job(), 1, page));
    EXPECT_TRUE(fs::is_regular_file(folder));
}

// 65536 rows, 65536 bytes per row and zero rows each send no reference, write no file and leave
// the page counter at 1.
TEST_F(VmlTest, PagesBeyondTheRecordFieldsSendNothing) {
    const std::vector<uint8_t> tall(0x10000, 0xFF);
    VmlWriter writer;
    writer.writePageImage(job(), packed(tall, 0x10000));  // 65536 rows
    writer.writePageImage(job(), packed(tall, 1));        // 65536 bytes per row
    writer.writePageImage(job(), packed(tall, 0));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(handOverFiles().empty());
    EXPECT_EQ(process.vmlPageNumber(), 1);
}

}  // namespace
}  // namespace vem::test
