// The engine's job in the server. vemprint's job code runs unchanged; what a signal handler does
// for vemprint (ask the job to stop) the framework's cancel state does here, per job thread.
#include "printerapp/engine_job.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/text.h"
#include "settings/devmode.h"
#include "spooler/host_printer.h"
#include "tools/vemprint/cancel_signal.h"
#include "tools/vemprint/command_line.h"
#include "tools/vemprint/job_record.h"
#include "tools/vemprint/print_job.h"

namespace vem::print {

namespace {

// The job the calling thread prints, for the engine's cancel checks.
thread_local const printerapp::EngineJob* tCurrentJob = nullptr;

}  // namespace

// The server's own signal handling stays in place: a cancelled job is seen through its job.
void watchCancelSignals(std::atomic<bool>*) {}

bool cancelRequested() {
    const printerapp::EngineJob* job = tCurrentJob;
    return job && job->cancelled && job->cancelled(job->context);
}

}  // namespace vem::print

namespace vem::printerapp {

namespace {

// One job through the engine at a time: the PDF reader keeps state of its own across documents,
// and a job of one printer waiting for another's costs less than two page surfaces at once.
std::mutex gEngineLock;

// The option flags of the printer's default record, which a job's switches change.
std::optional<uint32_t> defaultOptionFlags(const EngineJob& job) {
    platform::host::Status status;
    const auto printer =
        platform::host::openHostPrinter(job.root, platform::fromAnsi(job.printer), status);
    if (!printer) return std::nullopt;
    const std::vector<uint8_t> record = print::defaultRecord(*printer);
    Devmode d;
    if (record.size() < sizeof d) return std::nullopt;
    std::memcpy(&d, record.data(), sizeof d);
    if (d.dm.dmSize != kPublicDevmodeSize || d.priv.signature != kPrivateSignature) {
        return std::nullopt;
    }
    return d.priv.optionFlags;
}

struct CurrentJob {
    explicit CurrentJob(const EngineJob& job) { print::tCurrentJob = &job; }
    ~CurrentJob() { print::tCurrentJob = nullptr; }
};

}  // namespace

bool printWithEngine(const EngineJob& job, std::string& error) {
    // The same options vemprint would be given, read by vemprint's own parser.
    std::vector<std::string> settings = job.settings;
    if (job.setOptionFlags || job.clearOptionFlags) {
        const auto flags = defaultOptionFlags(job);
        if (!flags) {
            error = "the printer's default settings cannot be read";
            return false;
        }
        settings.push_back("optionFlags=" +
                           std::to_string((*flags | job.setOptionFlags) & ~job.clearOptionFlags));
    }
    std::vector<std::string> args = {"-p", job.printer, "--title", job.title};
    for (const std::string& s : settings) {
        args.push_back("--set");
        args.push_back(s);
    }
    args.push_back("--");
    for (const auto& d : job.documents) args.push_back(d.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    auto options = print::parseCommandLine(argv, error);
    if (!options) return false;
    std::lock_guard<std::mutex> lock(gEngineLock);
    const CurrentJob current(job);
    const print::JobOutcome outcome = print::printJob(*options, job.root);
    if (outcome.exitStatus != print::kExitOk) {
        error = outcome.message;
        return false;
    }
    return true;
}

}  // namespace vem::printerapp
