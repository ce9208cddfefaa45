// vemprint: prints PDF files and pictures through a printer's installed driver on the host print
// system, doing what the graphics engine and the print processor do on Windows.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <span>
#include <string>

#include "platform/files.h"
#include "tools/vemprint/command_line.h"
#include "tools/vemprint/huge_pages.h"
#include "tools/vemprint/list_settings.h"
#include "tools/vemprint/lp_habits.h"
#include "tools/vemprint/print_job.h"

namespace {

using namespace vem::print;

int report(int status, const std::string& message) {
    // The message goes to standard error and the status is passed through, so a caller can report
    // and return in one expression.
    std::fprintf(stderr, "vemprint: %s\n", message.c_str());
    return status;
}

int run(int argc, char** argv) {
    // The program name is skipped; an argc of 0 gives an empty list rather than a negative size.
    std::span<char* const> args(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    std::string error;
    auto options = parseCommandLine(args, error);
    if (!options) return report(kExitUsage, error + " (see vemprint --help)");
    if (options->help) {
        std::fputs(usageText(), stdout);
        return kExitOk;
    }
    if (options->root) {
        // The driver finds the print system's folders through VEM_ROOT, as vemspool sets it.
        setenv("VEM_ROOT", std::filesystem::absolute(*options->root).c_str(), 1);
    }
    const auto root = vem::platform::hostRoot();
    // The default printer is settled before --list-settings, so both listing and printing use it.
    if (options->printer.empty()) {
        const auto printer = defaultPrinter(root, error);
        if (!printer) return report(kExitUsage, error);
        options->printer = *printer;
    }
    if (options->listSettings) {
        const JobOutcome listed = listSettings(*options, root, stdout);
        return listed.exitStatus == kExitOk ? kExitOk : report(listed.exitStatus, listed.message);
    }
    // The object lives until run returns, so the temporary copy of standard input outlasts
    // printJob and is removed afterwards.
    StandardInput standardInput;
    if (!standardInput.take(*options, error)) return report(kExitFailure, error);
    const JobOutcome outcome = printJob(*options, root, AfterJob::ProcessEnds);
    if (outcome.exitStatus != kExitOk) return report(outcome.exitStatus, outcome.message);
    // A notice is printed like an error but still ends in success.
    if (!outcome.notice.empty()) report(kExitOk, outcome.notice);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // Memory is prepared before any page buffer is allocated.
    vem::print::prepareMemory();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return report(kExitFailure, "out of memory");
    } catch (const std::exception& e) {
        return report(kExitFailure, std::string("unexpected failure: ") + e.what());
    } catch (...) {
        return report(kExitFailure, "unexpected failure");
    }
}
