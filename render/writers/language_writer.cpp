// The page loop shared by all languages and the table that picks a writer per job.
#include "render/writers/language_writer.h"

#include <string>

#include "platform/text.h"
#include "render/writers/escpos_writer.h"
#include "render/writers/tspl_writer.h"
#include "render/writers/vml_writer.h"
#include "render/writers/zpl_writer.h"

namespace vem {

// A writer that repeats copies gets the page hooks once, with no header or trailer. Any other
// writer gets the full five-step sequence per copy, so a dmCopies of 0 or less writes nothing at
// all for the page.
void LanguageWriter::writePage(const JobContext& job, const PackedPage& page) const {
    if (repeatsCopies()) {
        writeCommandHook(job, CommandPhase::PageStart);
        writePageImage(job, page);
        writeCommandHook(job, CommandPhase::PageEnd);
        return;
    }
    for (int copy = 0; copy < job.settings.dm.dmCopies; ++copy) {
        writeCommandHook(job, CommandPhase::PageStart);
        writePageHeader(job);
        writePageImage(job, page);
        writePageTrailer(job);
        writeCommandHook(job, CommandPhase::PageEnd);
    }
}

std::optional<std::size_t> imageRowBytes(const PackedPage& page, std::size_t maxRowBytes,
                                         std::string_view writer) {
    if (page.rows <= 0 || !page.buffer) return std::nullopt;
    // Integer division: totalBytes 7200 over 100 rows gives 72. If totalBytes is below rows, the
    // result is 0 and the page is refused without a trace line.
    const std::size_t rowBytes = page.totalBytes / static_cast<std::size_t>(page.rows);
    if (rowBytes == 0) return std::nullopt;
    if (rowBytes > maxRowBytes) {
        std::string line(writer);
        line += ": page too large for the image command, not sent\r\n";
        platform::traceAnsi(line);
        return std::nullopt;
    }
    return rowBytes;
}

const LanguageWriter* writerFor(uint32_t languageIndex) {
    static const VmlWriter vml;
    static const EscPosWriter escpos;
    static const TsplWriter tspl;
    static const ZplWriter zpl;
    // The static_assert ties the table order to the language constants, and the unsigned index
    // means only values past the end need the range check.
    static const LanguageWriter* const table[] = {&vml, &escpos, &tspl, &zpl};
    static_assert(kLanguageVml == 0 && kLanguageEscPos == 1 && kLanguageTspl == 2 &&
                  kLanguageZpl == 3);
    return languageIndex < std::size(table) ? table[languageIndex] : nullptr;
}

}  // namespace vem
