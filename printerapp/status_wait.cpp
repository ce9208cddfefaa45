// Printer status between jobs: asked before a job's data goes out, never inside it.
#include "printerapp/status_wait.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "printerapp/printer_status.h"

namespace vem::printerapp {

namespace {

// A printer that does not answer (or answers garbage) is not asked again for a while, longer
// each time, so a silent printer costs one wait now and then.
struct StatusBackoff {
    // The default quietUntil is the clock's epoch, so a printer's first query is never held back.
    std::chrono::steady_clock::time_point quietUntil{};
    std::chrono::seconds wait{30};
};
// The lock guards gBackoff, whose entries are keyed by printer ID and shared by every caller of
// queryStatus.
std::mutex gStatusLock;
std::map<int, StatusBackoff> gBackoff;

constexpr auto kPaperPoll = std::chrono::seconds(1);
// These are the reasons this file owns: showStatus clears any of them that the latest answer does
// not report.
constexpr pappl_preason_t kStatusReasons =
    static_cast<pappl_preason_t>(PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_MEDIA_LOW |
                                 PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OTHER);

// The language the printer is asked in; nothing for a language without a status query.
std::optional<PrinterLanguage> statusLanguage(Language language) {
    switch (language) {
        case Language::EscPos:
            return PrinterLanguage::EscPos;
        case Language::Tspl:
            return PrinterLanguage::Tspl;
        case Language::Zpl:
            return PrinterLanguage::Zpl;
        case Language::Vml:
            break;
    }
    return std::nullopt;
}

bool answersStatus(pappl_printer_t* printer) {
    // Only devices that talk back are asked: a file would keep the query as data.
    const char* uri = papplPrinterGetDeviceURI(printer);
    return uri && (std::strncmp(uri, "socket://", 9) == 0 || std::strncmp(uri, "usb://", 6) == 0);
}

std::optional<PrinterStatus> queryStatus(pappl_printer_t* printer, pappl_device_t* device,
                                         PrinterLanguage language) {
    const int id = papplPrinterGetID(printer);
    {
        std::lock_guard<std::mutex> lock(gStatusLock);
        // operator[] creates a default entry for a printer not yet asked. The lock is dropped
        // during the device I/O and taken again afterwards.
        if (std::chrono::steady_clock::now() < gBackoff[id].quietUntil) return std::nullopt;
    }
    const std::string_view query = statusQuery(language);
    std::string answer;
    if (papplDeviceWrite(device, query.data(), query.size()) >= 0) {
        papplDeviceFlush(device);
        char buf[256];
        // Reading stops when the answer is complete, when the device returns nothing or an error,
        // or after 1024 bytes. An answer cut short fails parseStatus and so starts the backoff.
        while (answer.size() < 1024 && !answerComplete(language, answer)) {
            const ssize_t n = papplDeviceRead(device, buf, sizeof buf);
            if (n <= 0) break;
            answer.append(buf, static_cast<std::size_t>(n));
        }
    }
    auto status = parseStatus(language, answer);
    std::lock_guard<std::mutex> lock(gStatusLock);
    StatusBackoff& b = gBackoff[id];
    if (status) {
        // A good answer resets the wait to 30 s.
        b = StatusBackoff{};
    } else {
        papplLogPrinter(printer, PAPPL_LOGLEVEL_WARN,
                        "The printer gave no status (%u bytes); not asked again for %lld s.",
                        static_cast<unsigned>(answer.size()),
                        static_cast<long long>(b.wait.count()));
        // For example: after the first failure the printer stays quiet for 30 s and the next wait
        // is 60 s, then 120 s, and so on up to the 600 s cap.
        b.quietUntil = std::chrono::steady_clock::now() + b.wait;
        b.wait = std::min(b.wait * 2, std::chrono::seconds(600));
    }
    return status;
}

void showStatus(pappl_printer_t* printer, const PrinterStatus& s) {
    int add = PAPPL_PREASON_NONE;
    if (s.paperOut) add |= PAPPL_PREASON_MEDIA_EMPTY;
    if (s.paperLow) add |= PAPPL_PREASON_MEDIA_LOW;
    if (s.coverOpen) add |= PAPPL_PREASON_COVER_OPEN;
    if (s.error) add |= PAPPL_PREASON_OTHER;
    // The first mask is set and the second is cleared. With only paper out, MEDIA_EMPTY is set and
    // MEDIA_LOW, COVER_OPEN and OTHER are cleared.
    papplPrinterSetReasons(printer, static_cast<pappl_preason_t>(add),
                           static_cast<pappl_preason_t>(kStatusReasons & ~add));
}

}  // namespace

bool waitUntilReady(pappl_job_t* job, pappl_device_t* device, Language printerLanguage) {
    pappl_printer_t* printer = papplJobGetPrinter(job);
    const auto language = statusLanguage(printerLanguage);
    // Without a status language or a device that talks back, the job goes on at once.
    if (!language || !answersStatus(printer)) return true;
    bool waited = false;
    // The loop also ends when queryStatus returns nothing (no answer, garbage, or backoff in
    // effect), and the job then goes on.
    while (auto status = queryStatus(printer, device, *language)) {
        showStatus(printer, *status);
        // Low paper and errors alone are shown as reasons but do not hold the job.
        if (!status->paperOut && !status->coverOpen && !status->paused) break;
        if (!waited) {
            papplLogJob(
                job, PAPPL_LOGLEVEL_INFO, "Waiting for the printer: %s.",
                status->paperOut ? "paper out" : (status->coverOpen ? "cover open" : "paused"));
            // PRINTER_STOPPED is set only once per wait and is cleared once the printer is ready.
            papplJobSetReasons(job, PAPPL_JREASON_PRINTER_STOPPED, PAPPL_JREASON_NONE);
            waited = true;
        }
        // Cancellation is checked once per poll, so a cancelled job leaves within about a second.
        if (papplJobIsCanceled(job)) return false;
        std::this_thread::sleep_for(kPaperPoll);
    }
    if (waited) {
        papplJobSetReasons(job, PAPPL_JREASON_NONE, PAPPL_JREASON_PRINTER_STOPPED);
        papplLogJob(job, PAPPL_LOGLEVEL_INFO, "The printer is ready again.");
    }
    return true;
}

}  // namespace vem::printerapp
