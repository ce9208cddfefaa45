// The engine's job in the server. vemprint's job code runs unchanged; what a signal handler does
// for vemprint (ask the job to stop) the framework's cancel state does here, per job thread.
#include "printerapp/engine_job.h"

#include <mutex>

#include "tools/vemprint/cancel_signal.h"
#include "tools/vemprint/command_line.h"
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

struct CurrentJob {
    explicit CurrentJob(const EngineJob& job) { print::tCurrentJob = &job; }
    ~CurrentJob() { print::tCurrentJob = nullptr; }
};

}  // namespace

bool printWithEngine(const EngineJob& job, std::string& error) {
    // The same options vemprint would be given, read by vemprint's own parser.
    std::vector<std::string> args = {"-p", job.printer, "--title", job.title};
    for (const std::string& s : job.settings) {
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
