// Jobs of the host print system: their rows in the store and their spool files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "spooler/store.h"

namespace vem::platform::host {

// Job states. A job is "spooling" while its document is written, "printing" while it is
// delivered to the port, then "printed" or "failed" (with the reason). On a printer that holds
// mismatched documents, a job its driver refuses is "held" (with the driver's text) until it is
// released or "cancelled".
inline constexpr std::string_view kJobSpooling = "spooling";
inline constexpr std::string_view kJobPrinting = "printing";
inline constexpr std::string_view kJobPrinted = "printed";
inline constexpr std::string_view kJobFailed = "failed";
inline constexpr std::string_view kJobHeld = "held";
inline constexpr std::string_view kJobCancelled = "cancelled";

struct JobRecord {
    int64_t id = 0;
    std::string document;
    std::string dataType;
    uint64_t size = 0;
    uint32_t pages = 0;
    std::string status;
    std::string reason;
    int64_t submitted = 0;            // seconds since 1970
    std::optional<int64_t> finished;  // seconds since 1970
};

// <root>/spool/<job id>: a job's bytes are named by its id only.
std::filesystem::path spoolFile(const std::filesystem::path& root, int64_t jobId);

// A new "spooling" job of this process on the printer.
Status createJob(Store& store, int64_t printerId, std::string_view document,
                 std::string_view dataType, int64_t& jobId);

// Records the job's state, size and page count; a "printed" or "failed" state also records the
// time it ended.
Status updateJob(Store& store, int64_t jobId, std::string_view status, uint64_t size,
                 uint32_t pages, std::string_view reason = {});

// The job of that id on the printer; nothing in `job` when the printer has no such job.
Status findJob(Store& store, int64_t printerId, int64_t jobId, std::optional<JobRecord>& job);

// The printer's jobs, oldest first. A job still "spooling" or "printing" whose process has ended
// is marked failed first: it will never be finished.
Status listJobs(Store& store, int64_t printerId, std::vector<JobRecord>& jobs);

// A job with the name of its printer, as a list of every printer's jobs gives it.
struct PrinterJob {
    std::string printer;
    JobRecord job;
};

// Every printer's jobs, by printer name, each printer's oldest first; abandoned jobs are marked
// failed first, as listJobs does.
Status listAllJobs(Store& store, std::vector<PrinterJob>& jobs);

// Removes the ended jobs (printed, failed, cancelled) of the printer, or of every printer when
// printerId is nothing, with their spool files. Held jobs and jobs still under way stay.
// `removed` is how many went.
Status purgeJobs(Store& store, std::optional<int64_t> printerId, std::size_t& removed);

}  // namespace vem::platform::host
