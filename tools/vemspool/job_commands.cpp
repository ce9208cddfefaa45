// vemspool commands on jobs: send a file as a RAW job, list, release, cancel, retry and purge
// jobs.
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "spooler/job_table.h"
#include "tools/vemprint/cancel_signal.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

namespace {

namespace fs = std::filesystem;
using platform::fromAnsi;

// Size of the buffer a document is spooled through, one chunk at a time.
constexpr std::size_t kChunkBytes = 65536;

// Spools the open file into the document.
bool copyDocument(platform::File& in, platform::host::HostPrinter& printer, std::string& error) {
    // Reads the file a chunk at a time and writes each chunk to the printer, checking for a cancel
    // before each write.
    std::vector<uint8_t> chunk(kChunkBytes);
    for (;;) {
        const auto n = in.read(chunk.data(), chunk.size());
        if (!n) {
            error = "cannot read the file";
            return false;
        }
        // A read of zero bytes is the end of the file and the only successful way out of the loop.
        if (*n == 0) return true;
        // The cancel check sits between the read and the write, so after Ctrl-C the chunk just
        // read is not spooled.
        if (print::cancelRequested()) {
            error = "the job was cancelled";
            return false;
        }
        uint32_t written = 0;
        // A short write counts as a failure just like a refused one, and either is reported with
        // the printer's last failure message.
        if (!printer.write(chunk.data(), static_cast<uint32_t>(*n), &written) || written != *n) {
            error = printer.lastFailure().message();
            return false;
        }
    }
}

// The file is opened before the printer, so a missing file fails without touching the printer.
int send(const Arguments& args, const fs::path& root) {
    const std::string file = args.positional[1];
    platform::File in = platform::File::openNative(file, platform::FileMode::Read);
    if (!in.isOpen()) return fail("cannot open " + file);
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    // Signal watching starts before the document is started, so a signal during spooling is seen
    // by cancelRequested in copyDocument.
    print::watchCancelSignals(nullptr);
    // Without --title the job is titled by the file name without its folders.
    const std::string title = args.value("--title", fs::path(file).filename().string());
    const uint32_t job = printer->startDoc(fromAnsi(title), u"RAW");
    // A job number of 0 means the document was not started.
    if (job == 0) return fail(printer->lastFailure().message());
    std::string error;
    // The steps run in order and stop at the first failure: start the page, copy the file, end the
    // page.
    if (!printer->startPage() || !copyDocument(in, *printer, error) || !printer->endPage()) {
        // Ending the document records the job as failed and keeps what was spooled.
        printer->endDoc();
        // copyDocument's own message is preferred; an empty one means startPage or endPage failed,
        // so the printer's message is used.
        return fail(error.empty() ? printer->lastFailure().message() : error);
    }
    if (!printer->endDoc()) {
        const auto& why = printer->lastFailure();
        // A held job prints as "job N is <reason>", any other failure as "job N failed: <reason>".
        return fail("job " + std::to_string(job) +
                    (why.code() == platform::host::kErrorJobHeld ? " is " : " failed: ") +
                    why.message());
    }
    const auto info = printer->printerInfo();
    // Falls back to "its port" when the printer's information cannot be read.
    std::printf("job %u printed on %s\n", job,
                info ? platform::toAnsi(info->portName).c_str() : "its port");
    return kExitOk;
}

// One job a line; `printer` leads the line when the list covers every printer.
void printJob(const platform::host::JobRecord& j, const std::string* printer) {
    // Fields are tab-separated: id, document, size, status, and the reason with its tab only when
    // the reason is not empty.
    if (printer) std::printf("%s\t", printable(*printer).c_str());
    std::printf("%" PRId64 "\t%s\t%" PRIu64 "\t%s%s%s\n", j.id, printable(j.document).c_str(),
                j.size, j.status.c_str(), j.reason.empty() ? "" : "\t",
                printable(j.reason).c_str());
}

int listJobs(const Arguments& args, const fs::path& root) {
    // Without a printer name the whole store is listed, and each line starts with its printer's
    // name.
    if (args.positional.empty()) {
        auto store = openStore(root);
        if (!store) return kExitFailure;
        std::vector<platform::host::PrinterJob> jobs;
        if (auto s = platform::host::listAllJobs(*store, jobs); !s.ok()) return report(s);
        for (const auto& j : jobs) printJob(j.job, &j.printer);
        return kExitOk;
    }
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    std::vector<platform::host::JobRecord> jobs;
    if (auto s = platform::host::listJobs(printer->store(), printer->id(), jobs); !s.ok()) {
        return report(s);
    }
    for (const auto& j : jobs) printJob(j, nullptr);
    return kExitOk;
}

// Purges one printer's jobs when a name is given, otherwise the jobs of every printer in the
// store.
int purgeJobs(const Arguments& args, const fs::path& root) {
    std::unique_ptr<platform::host::HostPrinter> printer;
    std::unique_ptr<platform::host::Store> store;
    if (!args.positional.empty()) {
        printer = openNamedPrinter(root, args.positional[0]);
        if (!printer) return kExitFailure;
    } else if (store = openStore(root); !store) {
        return kExitFailure;
    }
    std::size_t removed = 0;
    // A printer's own store and id limit the purge to it, while nullopt with the opened store
    // covers every printer.
    const auto s = platform::host::purgeJobs(
        printer ? printer->store() : *store,
        printer ? std::optional<int64_t>(printer->id()) : std::nullopt, removed);
    if (!s.ok()) return report(s);
    // Prints "1 job removed", and "jobs" for any other count, 0 included.
    std::printf("%zu job%s removed\n", removed, removed == 1 ? "" : "s");
    return kExitOk;
}

// The job id argument: a whole positive number.
std::optional<int64_t> jobArgument(const std::string& text) {
    // At most 18 digits keeps stoll in range, because 18 nines are below 2^63, so it cannot throw;
    // leading zeros pass, so "007" is job 7.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int64_t id = std::stoll(text);
    // "0" and "000" pass the digit check but are refused here.
    return id > 0 ? std::optional<int64_t>(id) : std::nullopt;
}

// Runs `change` on the printer's job given as the second argument.
int changeJob(const Arguments& args, const fs::path& root, const char* done,
              platform::host::Status (platform::host::HostPrinter::*change)(int64_t)) {
    // The job number is checked before the printer is opened, so a bad number is a usage error.
    const auto job = jobArgument(args.positional[1]);
    if (!job) return usageError("JOB is a job number, as jobs lists it");
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    // Calls the given member function on the printer through the pointer-to-member, and a failed
    // Status is reported as it stands.
    if (auto s = ((*printer).*change)(*job); !s.ok()) return report(s);
    std::printf("job %" PRId64 " %s\n", *job, done);
    return kExitOk;
}

int releaseJob(const Arguments& args, const fs::path& root) {
    // release and retry both report "printed" on success.
    return changeJob(args, root, "printed", &platform::host::HostPrinter::releaseJob);
}

int cancelJob(const Arguments& args, const fs::path& root) {
    return changeJob(args, root, "cancelled", &platform::host::HostPrinter::cancelJob);
}

int retryJob(const Arguments& args, const fs::path& root) {
    return changeJob(args, root, "printed", &platform::host::HostPrinter::retryJob);
}

constexpr OptionSpec kSendOptions[] = {{"--title", true}};

// Positional counts here are enforced in runCommand: send needs two, jobs and purge take zero or
// one, the rest exactly two.
constexpr Command kCommands[] = {
    {"send", "PRINTER FILE [--title TEXT]",
     "Sends FILE to PRINTER as one RAW job titled TEXT (default: the file name) and waits until\n"
     "its port has taken it. A job that cannot be delivered is kept as failed, with its bytes\n"
     "in ROOT/spool/<job id>. VEM_PORT_TIMEOUT_MS bounds how long a port may take nothing\n"
     "(default 30000). Ctrl-C (or SIGTERM) cancels the job at once, even while the printer\n"
     "takes no data; its bytes are kept for 'retry'.",
     kSendOptions, 2, 2, send},
    {"jobs",
     "[PRINTER]",
     "Lists the printer's jobs, one a line: id, title, size in bytes, status (spooling,\n"
     "printing, printed, failed, held, cancelled) and for a failed or held job the reason,\n"
     "separated by tabs. Without PRINTER, lists every printer's jobs, each line starting with\n"
     "the printer's name.",
     {},
     0,
     1,
     listJobs},
    {"release",
     "PRINTER JOB",
     "Delivers a job that is held because the driver refused it, without asking the driver again.",
     {},
     2,
     2,
     releaseJob},
    {"cancel",
     "PRINTER JOB",
     "Cancels a held or failed job and deletes the bytes kept for it.",
     {},
     2,
     2,
     cancelJob},
    {"retry",
     "PRINTER JOB",
     "Delivers the kept bytes of a failed or held job, or of one cancelled during its delivery\n"
     "(Ctrl-C), to the printer's port again.",
     {},
     2,
     2,
     retryJob},
    {"purge",
     "[PRINTER]",
     "Removes the printed, failed and cancelled jobs of PRINTER (default: of every printer)\n"
     "with the bytes kept for them. Held jobs and jobs under way stay.",
     {},
     0,
     1,
     purgeJobs},
};

}  // namespace

// Gives the static table as a span; main joins it with the other command groups.
std::span<const Command> jobCommands() {
    return kCommands;
}

}  // namespace vem::spool
