// ESC/POS writer: the job and page sequences of a receipt and the raster image bands.
#include "render/writers/escpos_writer.h"

#include <algorithm>
#include <array>

#include "platform/text.h"
#include "render/writers/command_output.h"

namespace vem {

namespace {

constexpr uint8_t kInitialise[] = {0x1B, 0x40};
constexpr uint8_t kBuzzer[] = {0x1B, 0x43, 0x04, 0x02, 0x03};
constexpr uint8_t kCut[] = {0x1B, 0x69};
constexpr uint8_t kUnitBeforeFeed[] = {0x1D, 0x50, 0x00, 0xB4};
constexpr uint8_t kUnitAfterFeed[] = {0x1D, 0x50, 0x00, 0x00};
constexpr uint8_t kUnitAfterLogo[] = {0x1D, 0x50, 0x00, 0x48};
constexpr int kCutFeedMillimetres = 15;
constexpr int kFeedStep = 24;

// cashDrawer values: 1-3 pulse before printing, 4-6 after.
enum class DrawerTime { Before, After };

// Each pulse is one 5-byte command whose third byte is the pin from kFirstPin. For example,
// cashDrawer 2 at Before passes the range 1-3 and pulses pin kFirstPin[2] = 1 only. cashDrawer 6
// at After passes the range 4-6 and pulses pin 1, then pin 1 - 1 = 0. Index 0 of the table is
// never read, because any cashDrawer below 1 fails both ranges.
void writeDrawerPulses(OutputBuffer& out, int16_t cashDrawer, DrawerTime when) {
    // The pin of the first pulse by cashDrawer value; 3 and 6 also pulse the other pin.
    static constexpr uint8_t kFirstPin[] = {0, 0, 1, 0, 0, 1, 1};
    const int first = when == DrawerTime::Before ? 1 : 4;
    if (cashDrawer < first || cashDrawer > first + 2) return;
    const uint8_t pin = kFirstPin[cashDrawer];
    const uint8_t pulse[] = {0x1B, 0x70, pin, 0x19, 0xFF};
    writeCommand(out, pulse);
    if (cashDrawer == 3 || cashDrawer == 6) {
        const uint8_t other[] = {0x1B, 0x70, static_cast<uint8_t>(1 - pin), 0x19, 0xFF};
        writeCommand(out, other);
    }
}

// A stored logo: justification, then print. Logo numbers outside 1-255 and sizes outside 0-3
// would print some other logo or confuse the printer, so such a logo is left out. An alignment
// outside 0-2 only places it, so the logo prints left-aligned (the printer's own default).
constexpr int16_t kLogoAlignLeft = 0;

// Returns true only when the justify and print commands were both sent, so writeJobEnd adds its
// unit command after a bottom logo only when one was really printed.
bool writeLogo(OutputBuffer& out, int16_t id, int16_t size, int16_t align) {
    // A logo number of 0 means no logo, so it is skipped without a trace line.
    if (id == 0) return false;
    if (id < 1 || id > 255 || size < 0 || size > 3) {
        platform::traceAnsi("EscPosWriter: logo setting out of range, logo skipped\r\n");
        return false;
    }
    if (align < 0 || align > 2) {
        platform::traceAnsi("EscPosWriter: logo alignment out of range, logo printed left\r\n");
        align = kLogoAlignLeft;
    }
    const uint8_t justify[] = {0x1B, 0x61, static_cast<uint8_t>(align)};
    const uint8_t print[] = {0x1C, 0x70, static_cast<uint8_t>(id), static_cast<uint8_t>(size)};
    writeCommand(out, justify);
    writeCommand(out, print);
    return true;
}

// A fixed 15 mm feed comes before every cut, both the per-page cut and the per-job cut.
void writeCutWithFeed(OutputBuffer& out, uint32_t dpiY) {
    writeEscPosFeed(out, kCutFeedMillimetres, dpiY);
    writeCommand(out, kCut);
}

// Initialise comes first, so the settings sent after it are not reset by it. A per-job feed
// (feedBeforeWhen 2) comes next, then the drawer pulses, the cutter command carrying p.cutter as a
// byte, the buzzer when alarm is 1, and the top logo.
void writeJobStart(const JobContext& job) {
    const PrivateDevmode& p = job.settings.priv;
    OutputBuffer& out = job.output;
    writeCommand(out, kInitialise);
    if (p.feedBeforeWhen == 2) writeEscPosFeed(out, p.feedBeforeDistance, job.device.rasterDpiY);
    writeDrawerPulses(out, p.cashDrawer, DrawerTime::Before);
    const uint8_t cutter[] = {0x1D, 0x55, 0x42, static_cast<uint8_t>(p.cutter), 0x18};
    writeCommand(out, cutter);
    if (p.alarm == 1) writeCommand(out, kBuzzer);
    writeLogo(out, p.topLogoId, p.topLogoSize, p.topLogoAlign);
}

// alarm 2 sounds the buzzer at every page start, and feedBeforeWhen 1 feeds before every page,
// rather than once per job as in writeJobStart.
void writePageStart(const JobContext& job) {
    const PrivateDevmode& p = job.settings.priv;
    if (p.alarm == 2) writeCommand(job.output, kBuzzer);
    if (p.feedBeforeWhen == 1) {
        writeEscPosFeed(job.output, p.feedBeforeDistance, job.device.rasterDpiY);
    }
}

// Per page, in this order: the buzzer for alarm 3, the feed for feedAfterWhen 1, then for cutter 1
// a 15 mm feed and a cut.
void writePageEnd(const JobContext& job) {
    const PrivateDevmode& p = job.settings.priv;
    if (p.alarm == 3) writeCommand(job.output, kBuzzer);
    if (p.feedAfterWhen == 1)
        writeEscPosFeed(job.output, p.feedAfterDistance, job.device.rasterDpiY);
    if (p.cutter == 1) writeCutWithFeed(job.output, job.device.rasterDpiY);
}

// This mirrors writeJobStart in reverse: the bottom logo and its unit command, the after-printing
// drawer pulses (4-6), the per-job feed and cut, and the alarm 4 buzzer last.
void writeJobEnd(const JobContext& job) {
    const PrivateDevmode& p = job.settings.priv;
    OutputBuffer& out = job.output;
    if (writeLogo(out, p.bottomLogoId, p.bottomLogoSize, p.bottomLogoAlign)) {
        writeCommand(out, kUnitAfterLogo);
    }
    writeDrawerPulses(out, p.cashDrawer, DrawerTime::After);
    if (p.feedAfterWhen == 2) writeEscPosFeed(out, p.feedAfterDistance, job.device.rasterDpiY);
    if (p.cutter == 2) writeCutWithFeed(out, job.device.rasterDpiY);
    if (p.alarm == 4) writeCommand(out, kBuzzer);
}

}  // namespace

// Worked example: 15 mm at dpiY 203 gives 15 × 203 × 10 / 254 = 119 units after truncation. That
// is 119 / 24 = 4 full steps, sent in one run of 12 bytes, then a last ESC J 23 for the remaining
// 119 % 24 units.
void writeEscPosFeed(OutputBuffer& out, int64_t millimetres, uint32_t dpiY) {
    if (millimetres <= 0) return;
    const int64_t units = millimetres * dpiY * 10 / 254;
    writeCommand(out, kUnitBeforeFeed);
    // Full steps go out in runs so a long feed costs few buffer calls.
    constexpr int kRun = 32;
    // The 32 copies of ESC J 24 are built once per call, and each run sends 3 × n bytes of them.
    std::array<uint8_t, 3 * kRun> run{};
    for (int i = 0; i < kRun; ++i) {
        run[3 * i] = 0x1B;
        run[3 * i + 1] = 0x4A;
        run[3 * i + 2] = kFeedStep;
    }
    for (int64_t steps = units / kFeedStep; steps > 0;) {
        const int64_t n = std::min<int64_t>(steps, kRun);
        // A failed write ends the feed at once, so no later bytes of this feed are sent.
        if (out.writeBytes(run.data(), static_cast<std::size_t>(3 * n)) < 0) return;
        steps -= n;
    }
    // The remainder is below kFeedStep (24), so it fits in the command's single byte.
    if (const auto rest = static_cast<uint8_t>(units % kFeedStep); rest != 0) {
        const uint8_t last[] = {0x1B, 0x4A, rest};
        writeCommand(out, last);
    }
    writeCommand(out, kUnitAfterFeed);
}

void EscPosWriter::writeJobSetup(const JobContext& job) const {
    const uint32_t density = job.settings.priv.printDensity;
    // A density of 0 sends nothing, which leaves the printer's own density in place.
    if (density == 0) return;
    const uint8_t command[] = {0x1F, 0x1B, 0x1F, 0x13, 0x14, static_cast<uint8_t>(density)};
    writeCommand(job.output, command);
}

void EscPosWriter::writeCommandHook(const JobContext& job, CommandPhase phase) const {
    // There is no default case, so a phase value outside the four listed writes nothing.
    switch (phase) {
        case CommandPhase::JobStart:
            writeJobStart(job);
            break;
        case CommandPhase::PageStart:
            writePageStart(job);
            break;
        case CommandPhase::PageEnd:
            writePageEnd(job);
            break;
        case CommandPhase::JobEnd:
            writeJobEnd(job);
            break;
    }
}

// Worked example: 72 bytes per row and 50 rows give bands of 24, 24 and 2 rows. Each header
// carries 72 as a low byte 72 and a high byte 0, then the band height, which is at most 24 and so
// fits one byte. Any bytes of totalBytes beyond rows × rowBytes are never sent.
void EscPosWriter::writePageImage(const JobContext& job, const PackedPage& page) const {
    const auto imageRow = imageRowBytes(page, kEscPosMaxRowBytes, "EscPosWriter");
    if (!imageRow) return;
    const std::size_t rowBytes = *imageRow;
    const uint8_t tail[] = {0x1B, 0x4A,
                            job.settings.priv.printerType == 1 ? uint8_t{24} : uint8_t{0}};
    const uint8_t* rows = page.buffer.get();
    for (int top = 0; top < page.rows; top += kEscPosBandRows) {
        const int height = std::min(kEscPosBandRows, page.rows - top);
        const uint8_t header[] = {0x1D,
                                  0x76,
                                  0x30,
                                  0x00,
                                  static_cast<uint8_t>(rowBytes),
                                  static_cast<uint8_t>(rowBytes >> 8),
                                  static_cast<uint8_t>(height),
                                  0x00};
        const std::size_t bandBytes = rowBytes * static_cast<std::size_t>(height);
        // If the header, the band bytes or the tail fails, the remaining bands are dropped, and
        // the rows pointer stops where it is.
        if (writeCommand(job.output, header) < 0 || job.output.writeBytes(rows, bandBytes) < 0 ||
            writeCommand(job.output, tail) < 0) {
            return;
        }
        rows += bandBytes;
    }
}

}  // namespace vem
