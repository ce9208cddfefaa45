// What every printer-language writer offers (job setup, command hook per phase, page header,
// page image, page trailer) and what it is given: the job context and the packed page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "render/imaging/pack_page.h"
#include "render/output/output_buffer.h"
#include "render/output/process_state.h"
#include "settings/device_data.h"
#include "settings/devmode.h"
#include "settings/paper_stock.h"

namespace vem {

// The points of a job at which command sequences run.
enum class CommandPhase : uint32_t { JobStart = 0, PageStart = 1, PageEnd = 2, JobEnd = 3 };

// The folder the VML records are handed over in (under the host root on Linux).
inline constexpr std::u16string_view kHandOverFolder = u"c:\\prtmonlog";

// Everything a writer reads about the job. The device context fills it from its own copies;
// the referenced records must stay alive and may change between calls (the pipeline sets
// dmPaperWidth and dmPaperLength for every page before its header is written).
struct JobContext {
    const Devmode& settings;
    const InstalledPaper& paper;  // the current paper
    const DeviceDataFields& device;
    uint32_t renderDpi;  // (lowResEnhance + 1) x rasterDpiX
    uint16_t jobId;
    OutputBuffer& output;
    ProcessState& process;
    std::u16string_view handOverFolder = kHandOverFolder;
};

// Writers read a PackedPage (render/imaging/pack_page.h) through its buffer, totalBytes and rows
// only, taking the bytes per row as totalBytes / rows. Printed dots are 1 bits, except for TSPL
// where they are 0 bits (see printedDotIsOne).
//
// One writer per language. Writers keep no state of their own, so one instance serves every
// job of the process. Every byte goes through the job's output buffer; once its failure bit is
// set, the rest of a sequence is dropped quietly. No method throws.
class LanguageWriter {
  public:
    virtual ~LanguageWriter() = default;

    // Once per new job, right after the job-start hook.
    virtual void writeJobSetup(const JobContext& job) const = 0;
    // The commands of one phase: the built-in sequences (ESC/POS) or the user's command text.
    virtual void writeCommandHook(const JobContext& job, CommandPhase phase) const = 0;
    // Per copy, what comes before the image (TSPL: label size and clear; ZPL: the format that
    // sets width, length and orientation, then the start of the image format).
    virtual void writePageHeader(const JobContext& job) const = 0;
    // The page image. VML writes every copy here; the others write one.
    virtual void writePageImage(const JobContext& job, const PackedPage& page) const = 0;
    // Per copy, what comes after the image (TSPL: print one label; ZPL: end of the format).
    virtual void writePageTrailer(const JobContext& job) const = 0;

    // True when writePageImage repeats the page dmCopies times itself (VML).
    virtual bool repeatsCopies() const { return false; }
    // Polarity of the packed page this language expects: true when 1 bits are printed dots.
    virtual bool printedDotIsOne() const { return true; }

    // One page with all its copies: for each copy (none when dmCopies is 0 or less) the
    // page-start hook, header, image, trailer and page-end hook; for a writer that repeats the
    // copies itself, the hooks once around the image.
    void writePage(const JobContext& job, const PackedPage& page) const;
};

// Bytes per row of a page as the writers take it (totalBytes / rows), when there is an image to
// send: nothing for a page without rows or without a whole byte per row, and nothing (traced
// under the writer's name) for rows longer than the language's `maxRowBytes`.
std::optional<std::size_t> imageRowBytes(const PackedPage& page, std::size_t maxRowBytes,
                                         std::string_view writer);

// The writer for a languageIndex (0 VML, 1 ESC/POS, 2 TSPL, 3 ZPL); nullptr for any other value.
const LanguageWriter* writerFor(uint32_t languageIndex);

}  // namespace vem
