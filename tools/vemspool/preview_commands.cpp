// vemspool commands that show what a printer prints: the kept bytes of a job, or a file of
// printer bytes, drawn as a picture.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "decoders/stream_preview.h"
#include "spooler/job_table.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

namespace {

namespace fs = std::filesystem;

// Parses the whole text as a positive decimal number: "12a", "-3", "0" and values too large for 32
// bits are refused.
std::optional<uint32_t> number(const std::string& text) {
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

// Writes the picture and reports the page count, "1 page" or "N pages".
int writePreview(const StreamPreview& request) {
    const PreviewOutcome outcome = writeStreamPreview(request);
    if (!outcome.ok()) return fail(outcome.error);
    std::printf("%zu page%s drawn in %s\n", outcome.pages, outcome.pages == 1 ? "" : "s",
                request.out.c_str());
    return kExitOk;
}

int previewJob(const Arguments& args, const fs::path& root) {
    // The job number is checked before the printer is opened, so a bad number is a usage error.
    const auto job = number(args.positional[1]);
    if (!job) return usageError("JOB is a job number, as jobs lists it");
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    std::optional<platform::host::JobRecord> record;
    // The lookup is limited to this printer's id, and a store failure is told apart from a missing
    // job.
    if (auto s = platform::host::findJob(printer->store(), printer->id(), *job, record); !s.ok()) {
        return report(s);
    }
    if (!record) return fail("the printer has no job " + std::to_string(*job));
    const fs::path spool = platform::host::spoolFile(root, *job);
    std::error_code ec;
    // A missing spool file means the job's bytes are gone, and the message gives the job's status.
    if (!fs::exists(spool, ec)) {
        return fail("the bytes of job " + std::to_string(*job) + " (" + record->status +
                    ") are no longer kept: a printed job's bytes go once the printer has them");
    }
    std::string error;
    const auto bytes = readStreamFile(spool, error);
    if (!bytes) return fail(error);
    return writePreview(
        {*bytes, std::nullopt, root / "c" / "prtmonlog", *job & 0xFFFF, args.positional[2]});
}

int previewFile(const Arguments& args, const fs::path& root) {
    StreamPreview request;
    // --language is optional, and a name printerLanguageNamed does not know is a usage error.
    if (const std::string name = args.value("--language"); !name.empty()) {
        request.language = printerLanguageNamed(name);
        if (!request.language) return usageError("--language takes escpos, tspl, zpl or vml");
    }
    // --job, when given, must be a positive number, as number() parses it.
    if (const std::string job = args.value("--job"); !job.empty()) {
        request.jobId = number(job);
        if (!request.jobId) return usageError("--job takes a job number");
    }
    // Without --hand-over the folder is ROOT/c/prtmonlog, the same one preview uses.
    request.handOverFolder = args.value("--hand-over", (root / "c" / "prtmonlog").string());
    std::string error;
    const auto bytes = readStreamFile(args.positional[0], error);
    if (!bytes) return fail(error);
    request.bytes = *bytes;
    request.out = args.positional[1];
    return writePreview(request);
}

// Every preview-file option takes a value.
constexpr OptionSpec kFileOptions[] = {
    {"--language", true}, {"--hand-over", true}, {"--job", true}};

// preview needs exactly three positional arguments, preview-file exactly two.
constexpr Command kCommands[] = {
    {"preview",
     "PRINTER JOB OUT.png",
     "Draws what the kept bytes of a failed, held or cancelled job print, read back from them:\n"
     "every page or label black on a paper strip, one below the other, written as a PNG file.\n"
     "A VML job's page records come from ROOT/c/prtmonlog.",
     {},
     3,
     3,
     previewJob},
    {"preview-file", "FILE OUT.png [--language escpos|tspl|zpl|vml] [--hand-over DIR] [--job N]",
     "Draws what a file of printer bytes prints (a capture file of 'Record Printer Code', a\n"
     "port file, a kept spool file), as 'preview' does. The language is told from the bytes\n"
     "unless given. A VML spooler stream names page records kept in the hand-over folder DIR\n"
     "(default ROOT/c/prtmonlog): those of job N, else of the job stored last; a VML capture\n"
     "file holds its records itself.",
     kFileOptions, 2, 2, previewFile},
};

}  // namespace

// Gives the static table as a span; main joins it with the other command groups.
std::span<const Command> previewCommands() {
    return kCommands;
}

}  // namespace vem::spool
