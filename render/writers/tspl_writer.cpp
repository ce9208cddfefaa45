// TSPL writer: job setup, label size, BITMAP bands and the print command.
#include "render/writers/tspl_writer.h"

#include <algorithm>
#include <cstdint>

#include "render/writers/command_output.h"
#include "render/writers/media_choices.h"

namespace vem {

namespace {

constexpr std::string_view kPostActionTexts[] = {
    "SET TEAR OFF\r\nSET PEEL OFF\r\nSET CUTTER OFF\r\n",
    "SET PEEL OFF\r\nSET CUTTER OFF\r\nSET TEAR ON\r\n",
    "SET TEAR OFF\r\nSET CUTTER OFF\r\nSET PEEL ON\r\n",
    "SET TEAR OFF\r\nSET PEEL OFF\r\nSET CUTTER ON\r\n",
};

// Gap or black-mark distances: whole millimetres, a point and exactly three digits of
// micrometres.
void writeSensorLine(OutputBuffer& out, const char* name, const InstalledPaper& paper) {
    CommandText text;
    writeText(out,
              text.format("%s %u.%03u mm,%u.%03u mm\r\n", name, paper.gapHeight / 1000,
                          paper.gapHeight % 1000, paper.gapOffset / 1000, paper.gapOffset % 1000));
}

void writeMediaSensor(OutputBuffer& out, const InstalledPaper& paper) {
    switch (paper.stockFlags & 0xF) {
        case kStockGapLabel:
            writeSensorLine(out, "GAP", paper);
            break;
        case kStockBlackMarkLabel:
            writeSensorLine(out, "BLINE", paper);
            break;
        case kStockContinuous:
        case kStockUnfixedContinuous:
            writeText(out, "GAP 0 mm,0 mm\r\n");
            break;
        default:
            break;
    }
}

}  // namespace

void TsplWriter::writeJobSetup(const JobContext& job) const {
    const PrivateDevmode& p = job.settings.priv;
    OutputBuffer& out = job.output;
    CommandText text;
    if (const auto transfer = thermalTransferChoice(job.settings, job.paper)) {
        writeText(out, *transfer ? "SET RIBBON ON\r\n" : "SET RIBBON OFF\r\n");
    }
    if (p.postAction < std::size(kPostActionTexts)) writeText(out, kPostActionTexts[p.postAction]);
    writeText(out, "DIRECTION 0,0\r\nREFERENCE 0,0\r\n");
    if (const int64_t speed = paperOrDocument(job.paper.stockSpeed, p.printSpeed); speed != 0) {
        writeText(out, text.format("SPEED %.2f\r\n", static_cast<double>(speed) / 100.0));
    }
    if (const int64_t density = paperOrDocument(job.paper.stockDensity, p.printDensity);
        density != 0) {
        writeText(out, text.format("DENSITY %lld\r\n", static_cast<long long>(density - 1)));
    }
    // The offset goes through single precision, as the printer's own tools compute it.
    const float offset = static_cast<float>(p.feedOffset) / 1000.0f;
    writeText(out, text.format("OFFSET %.2f mm\r\n", static_cast<double>(offset)));
    writeMediaSensor(out, job.paper);
}

void TsplWriter::writeCommandHook(const JobContext& job, CommandPhase phase) const {
    char buffer[kCommandTextSize];
    writeText(job.output, userCommandText(job.settings, phase, buffer));
}

void TsplWriter::writePageHeader(const JobContext& job) const {
    // The pipeline stores the page size cut to 16 bits; read unsigned so that a page longer
    // than 3.2 m keeps its length instead of turning negative.
    const auto width = static_cast<uint16_t>(job.settings.dm.dmPaperWidth);
    const auto length = static_cast<uint16_t>(job.settings.dm.dmPaperLength);
    CommandText text;
    writeText(job.output, text.format("SIZE %d.%d mm,%d.%d mm\r\nCLS\r\n", width / 10, width % 10,
                                      length / 10, length % 10));
}

void TsplWriter::writePageImage(const JobContext& job, const PackedPage& page) const {
    // BITMAP carries its sizes as decimal text: no limit of its own.
    const auto imageRow = imageRowBytes(page, SIZE_MAX, "TsplWriter");
    if (!imageRow) return;
    const std::size_t rowBytes = *imageRow;
    CommandText text;
    const uint8_t* rows = page.buffer.get();
    for (int top = 0; top < page.rows; top += kTsplBandRows) {
        const int height = std::min(kTsplBandRows, page.rows - top);
        const std::size_t bandBytes = rowBytes * static_cast<std::size_t>(height);
        const auto command = text.format("\r\nBITMAP %d,%d,%zu,%d,1,", 0, top, rowBytes, height);
        if (writeText(job.output, command) < 0 || job.output.writeBytes(rows, bandBytes) < 0) {
            return;
        }
        rows += bandBytes;
    }
}

void TsplWriter::writePageTrailer(const JobContext& job) const {
    CommandText text;
    writeText(job.output, text.format("\r\nPRINT 1,%d\r\n", 1));
}

}  // namespace vem
