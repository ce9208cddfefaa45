// ZPL writer: setup format, page format and compressed graphic fields.
#include "render/writers/zpl_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/text.h"
#include "render/writers/base64.h"
#include "render/writers/command_output.h"
#include "render/writers/crc16_xmodem.h"
#include "render/writers/media_choices.h"

namespace vem {

namespace {

// Each format in the stream opens with this and closes with kFormatEnd; writePageHeader leaves one
// open, which writePageTrailer closes.
constexpr std::string_view kFormatStart = "^XA\r\n";
constexpr std::string_view kFormatEnd = "^XZ\r\n\r\n";

// A speed of 100 or more sends speed / 100 by integer division, so 350 gives "^PR3". From 25 to 99
// it maps to the letter rates X, Y and Z. Below 25, including 0, no command is sent.
void writePrintRate(OutputBuffer& out, int64_t speed) {
    CommandText text;
    if (speed >= 100) {
        writeText(out, text.format("^PR%lld\r\n", static_cast<long long>(speed / 100)));
    } else if (speed >= 75) {
        writeText(out, "^PRX\r\n");
    } else if (speed >= 50) {
        writeText(out, "^PRY\r\n");
    } else if (speed >= 25) {
        writeText(out, "^PRZ\r\n");
    }
}

void writeMediaTracking(OutputBuffer& out, uint32_t stockFlags) {
    // Only the low three bits choose the tracking mode. Any value other than the three stock kinds
    // writes nothing.
    switch (stockFlags & 0x7) {
        case kStockGapLabel:
            writeText(out, "^MNY\r\n");
            break;
        case kStockBlackMarkLabel:
            writeText(out, "^MNM\r\n");
            break;
        case kStockContinuous:
            writeText(out, "^MNN\r\n");
            break;
        default:
            break;
    }
}

void writePostPrintMode(OutputBuffer& out, uint32_t postAction) {
    // 3 and 4 both send "^MMC". 0 and any other value send no ^MM command.
    switch (postAction) {
        case 1:
            writeText(out, "^MMT,N\r\n");
            break;
        case 2:
            writeText(out, "^MMP,N\r\n");
            break;
        case 3:
        case 4:
            writeText(out, "^MMC,N\r\n");
            break;
        default:
            break;
    }
}

// Working buffers for the fields of one page, sized for 300 rows.
struct FieldBuffers {
    std::vector<uint8_t> padded;  // the last, partial field filled up with unprinted rows
    // Sized by compressBound for one full field, so compress cannot run out of room.
    std::vector<uint8_t> compressed;
    // Holds the Base64 form of the largest compressed field plus one more char.
    std::vector<char> text;
};

// Compresses, encodes and writes one field; false once the output has failed or zlib refused.
bool writeField(OutputBuffer& out, FieldBuffers& work, const uint8_t* rows, std::size_t rowBytes,
                int top) {
    // A full 300 rows are always read from rows, which is why the caller pads the last field.
    const std::size_t fieldBytes = rowBytes * kZplFieldRows;
    // It goes in as the buffer capacity, and compress replaces it with the real compressed length.
    uLongf compressedSize = static_cast<uLongf>(work.compressed.size());
    if (compress(work.compressed.data(), &compressedSize, rows, static_cast<uLong>(fieldBytes)) !=
        Z_OK) {
        platform::traceAnsi("ZplWriter: compress failed\r\n");
        return false;
    }
    const std::size_t textSize =
        encodeBase64(work.compressed.data(), compressedSize, work.text.data());
    CommandText command;
    const auto header =
        command.format("^FO%d,%d^GFA,%zu,%zu,%zu,:Z64:", 0, top, fieldBytes, fieldBytes, rowBytes);
    if (writeText(out, header) < 0 || out.writeBytes(work.text.data(), textSize) < 0) return false;
    // The CRC is taken over the Base64 text, not the raw rows, and is written as four upper-case
    // hex digits.
    const auto crc = command.format(":%04X\r\n", crc16Xmodem(work.text.data(), textSize));
    return writeText(out, crc) >= 0;
}

}  // namespace

void ZplWriter::writeJobSetup(const JobContext& job) const {
    const PrivateDevmode& p = job.settings.priv;
    OutputBuffer& out = job.output;
    CommandText text;
    writeText(out, kFormatStart);
    // An empty choice writes no media type command. True picks "^MTT" and false picks "^MTD".
    if (const auto transfer = thermalTransferChoice(job.settings, job.paper)) {
        writeText(out, *transfer ? "^MTT\r\n" : "^MTD\r\n");
    }
    writePrintRate(out,
                   paperOrDocument(job.paper.stockSpeed, p.printSpeed, job.device.speedDefault));
    const int64_t darkness =
        paperOrDocument(job.paper.stockDensity, p.printDensity, job.device.densityDefault);
    // Darkness d becomes 2d - 2, so 8 sends "~SD14" and 1 sends "~SD0".
    writeText(out, text.format("~SD%lld\r\n", static_cast<long long>(2 * darkness - 2)));
    writeMediaTracking(out, job.paper.stockFlags);
    // The quantity is 1. The second value is the post-action interval only when a post action is
    // set, and 0 otherwise.
    writeText(out, text.format("^PQ1,%u,1,Y\r\n", p.postAction != 0 ? p.postActionInterval : 0u));
    writePostPrintMode(out, p.postAction);
    // The feed offset in micrometres becomes dots, truncated toward zero. For example, 2000 at 203
    // dpi is 406000 / 25400 = 15.98, which is sent as "^LT15".
    const int64_t top = int64_t{job.device.rasterDpiX} * p.feedOffset / 25400;
    writeText(out, text.format("^LT%lld\r\n", static_cast<long long>(top)));
    writeText(out, "^PMN\r\n");
    writeText(out, kFormatEnd);
}

void ZplWriter::writeCommandHook(const JobContext& job, CommandPhase phase) const {
    char buffer[kCommandTextSize];
    writeText(job.output, userCommandText(job.settings, phase, buffer));
}

void ZplWriter::writePageHeader(const JobContext& job) const {
    // The page size is stored cut to 16 bits; read unsigned, as in the TSPL header.
    const int64_t dpi = job.renderDpi;
    // Tenths of a millimetre become dots, rounded half up. For example, 786 at 203 dpi gives
    // (159558 + 127) / 254 = 628.
    const int64_t width = (dpi * static_cast<uint16_t>(job.settings.dm.dmPaperWidth) + 127) / 254;
    const int64_t length = (dpi * static_cast<uint16_t>(job.settings.dm.dmPaperLength) + 127) / 254;
    CommandText text;
    writeText(job.output, kFormatStart);
    writeText(job.output, text.format("^PW%lld\r\n^LL%lld\r\n", static_cast<long long>(width),
                                      static_cast<long long>(length)));
    writeText(job.output, "^PON\r\n");
    writeText(job.output, kFormatEnd);
    // This format is left open: writePageImage writes its fields into it and writePageTrailer
    // closes it, so the three must run in that order.
    writeText(job.output, kFormatStart);
}

void ZplWriter::writePageImage(const JobContext& job, const PackedPage& page) const {
    const auto imageRow = imageRowBytes(page, kZplMaxRowBytes, "ZplWriter");
    if (!imageRow) return;
    const std::size_t rowBytes = *imageRow;
    const std::size_t fieldBytes = rowBytes * kZplFieldRows;
    // For example, 1000 rows give three full fields and a last field of 100 rows.
    const int fullFields = page.rows / kZplFieldRows;
    const int lastRows = page.rows % kZplFieldRows;
    FieldBuffers work;
    try {
        work.compressed.resize(compressBound(static_cast<uLong>(fieldBytes)));
        work.text.resize(base64Length(work.compressed.size()) + 1);
        // resize fills the buffer with zeros. Only the first lastRows rows are overwritten later,
        // so the rest stay unprinted.
        if (lastRows != 0) work.padded.resize(fieldBytes);  // zero: unprinted
    } catch (const std::bad_alloc&) {
        platform::traceAnsi("ZplWriter: no memory for the graphic fields\r\n");
        return;
    }
    // Field i starts at dot row i * 300. The first field that fails ends the page, and no later
    // field is sent.
    for (int i = 0; i < fullFields; ++i) {
        const uint8_t* rows = page.buffer.get() + static_cast<std::size_t>(i) * fieldBytes;
        if (!writeField(job.output, work, rows, rowBytes, i * kZplFieldRows)) return;
    }
    if (lastRows != 0) {
        const std::size_t offset = static_cast<std::size_t>(fullFields) * fieldBytes;
        std::memcpy(work.padded.data(), page.buffer.get() + offset, rowBytes * lastRows);
        // The result goes unchecked because nothing follows this field.
        writeField(job.output, work, work.padded.data(), rowBytes, fullFields * kZplFieldRows);
    }
}

void ZplWriter::writePageTrailer(const JobContext& job) const {
    writeText(job.output, kFormatEnd);
}

}  // namespace vem
