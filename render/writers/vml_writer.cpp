// VML writer: job record, page records with their references, stored command texts.
#include "render/writers/vml_writer.h"

#include <bit>
#include <cstring>
#include <new>

#include "platform/text.h"
#include "render/writers/command_output.h"
#include "render/writers/hand_over_store.h"
#include "render/writers/media_choices.h"

namespace vem {

namespace {

// Little-endian, low byte first. Only the low 16 bits of value are kept.
void put16(uint8_t* at, int64_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint64_t value) {
    put16(at, static_cast<int64_t>(value & 0xFFFF));
    put16(at + 2, static_cast<int64_t>((value >> 16) & 0xFFFF));
}

// The gap flag is tested first, so flags carrying both label bits give type 1.
uint8_t mediaType(uint32_t stockFlags) {
    if (stockFlags & kStockGapLabel) return 1;
    if (stockFlags & kStockBlackMarkLabel) return 2;
    return 0;
}

// The 22-byte header is laid out as: "SIZ", the media type, then 16-bit fields at offsets 4 to 12
// for width, rows, gap height, gap offset and page number. After those come 4 image-command bytes,
// the encoded row size (rowBytes + 2, which counts the per-row dot count) and the rows again.
void fillPageHeader(const JobContext& job, uint16_t pageNumber, std::size_t rowBytes, int32_t rows,
                    uint8_t* header) {
    const int64_t dpi = job.renderDpi;
    std::memcpy(header, "SIZ", 3);
    header[3] = mediaType(job.paper.stockFlags);
    put16(header + 4, dotsFromMicrometres(dpi, job.paper.width));
    put16(header + 6, rows);
    put16(header + 8, dotsFromMicrometres(dpi, job.paper.gapHeight));
    put16(header + 10, dotsFromMicrometres(dpi, job.paper.gapOffset));
    put16(header + 12, pageNumber);
    const uint8_t image[] = {0x1D, 0x76, 0x30, 0x00};
    std::memcpy(header + 14, image, sizeof image);
    put16(header + 18, static_cast<int64_t>(rowBytes + 2));
    put16(header + 20, rows);
}

}  // namespace

std::array<uint8_t, kVmlJobRecordSize> vmlJobRecord(const JobContext& job) {
    const PrivateDevmode& p = job.settings.priv;
    const int64_t speed =
        paperOrDocument(job.paper.stockSpeed, p.printSpeed, job.device.speedDefault);
    const int64_t density = paperOrDocument(job.paper.stockDensity, p.printDensity,
                                            static_cast<uint8_t>(job.device.densityDefault));
    std::array<uint8_t, kVmlJobRecordSize> record{0x1B, 0x73, static_cast<uint8_t>(p.postAction)};
    // The feed offset is turned into dots at rasterDpiX by dividing by 25400. For example, 203 dpi
    // and 2000 give 406000 / 25400 = 15 after truncation.
    put16(&record[3], int64_t{job.device.rasterDpiX} * p.feedOffset / 25400);
    // The speed is rounded half up to whole hundreds, then 2 is taken off: 400 gives 450 / 100 - 2
    // = 2, and 350 gives 2 as well.
    record[5] = static_cast<uint8_t>((speed + 50) / 100 - 2);
    record[6] = static_cast<uint8_t>(density - 1);
    return record;
}

// Each row's dot count is the number of 1 bits in its bytes, so a row of FF 01 gets 9.
void encodeVmlRows(const uint8_t* rows, std::size_t rowBytes, int32_t rowCount, uint8_t* out) {
    for (int32_t r = 0; r < rowCount; ++r, rows += rowBytes, out += rowBytes + 2) {
        int dots = 0;
        for (std::size_t i = 0; i < rowBytes; ++i) dots += std::popcount(rows[i]);
        put16(out, dots);
        std::memcpy(out + 2, rows, rowBytes);
    }
}

void VmlWriter::writeJobSetup(const JobContext& job) const {
    storeRecord(job, 0, vmlJobRecord(job));
}

void VmlWriter::writeCommandHook(const JobContext& job, CommandPhase phase) const {
    char buffer[kCommandTextSize];
    const std::string_view text = userCommandText(job.settings, phase, buffer);
    storeRecord(job, 0, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    // The page number wraps only after the job-end text has been stored, so every page of this job
    // keeps its number.
    if (phase == CommandPhase::JobEnd) job.process.wrapVmlPageNumber();
}

void VmlWriter::writePageImage(const JobContext& job, const PackedPage& page) const {
    // Taller pages than the record's 16-bit height are refused with the wide ones.
    const auto imageRow =
        imageRowBytes(page, page.rows > kVmlMaxRows ? 0 : kVmlMaxRowBytes, "VmlWriter");
    if (!imageRow) return;
    const std::size_t rowBytes = *imageRow;
    // At most 65535 x 65535 + 22 bytes: fits the 32-bit size of the reference.
    const std::size_t size =
        kVmlPageHeaderSize + static_cast<std::size_t>(page.rows) * (rowBytes + 2);
    std::unique_ptr<uint8_t[]> record(new (std::nothrow) uint8_t[size]);
    if (!record) {
        platform::traceAnsi("VmlWriter: no memory for the page record\r\n");
        return;
    }
    // The rows are encoded once for all copies; only the page-number field of the header changes
    // per copy.
    encodeVmlRows(page.buffer.get(), rowBytes, page.rows, record.get() + kVmlPageHeaderSize);
    // The 8-byte reference is 4 fixed bytes followed by the record size, little-endian.
    uint8_t reference[kVmlReferenceSize] = {0x1D, 0x1D, 0x76, 0x76};
    put32(reference + 4, size);
    // Each copy takes its own page number and hand-over file. A failed store still writes the
    // reference, and only a failed reference write stops the remaining copies.
    for (int copy = 0; copy < job.settings.dm.dmCopies; ++copy) {
        const uint16_t pageNumber = job.process.nextVmlPageNumber();
        fillPageHeader(job, pageNumber, rowBytes, page.rows, record.get());
        storeRecord(job, pageNumber, {record.get(), size});
        if (job.output.writeBytes(reference, sizeof reference) < 0) return;
    }
}

}  // namespace vem
