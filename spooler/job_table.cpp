// Job rows: created by the spooling process, finished by it, and failed by whoever notices
// that process is gone.
#include "spooler/job_table.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace vem::platform::host {

namespace {

// kill with signal 0 only checks the pid: success, or EPERM for another user's process, both mean
// it still exists. Pids of 0 or below are refused, since kill would then address a process group
// or every process.
bool processAlive(int64_t pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

struct Unfinished {
    int64_t id;
    int64_t pid;
    std::string status;
};

Status failAbandoned(Store& store, int64_t printerId) {
    std::vector<Unfinished> open;
    // All open rows are gathered before any update, so no update runs inside the select's row
    // callback.
    Status s = store.run(
        "SELECT id, pid, status FROM jobs WHERE printer_id = ? AND status IN "
        "('spooling', 'printing')",
        {printerId}, [&](const Row& row) {
            open.push_back({row.integer(0), row.integer(1), row.text(2)});
        });
    if (!s.ok()) return s;
    for (const Unfinished& job : open) {
        if (processAlive(job.pid)) continue;
        const std::string reason = job.status == kJobSpooling
                                       ? "the process spooling it ended before the document did"
                                       : "the process delivering it ended during delivery";
        // Each job is failed in its own transaction. The WHERE on id, pid and the old status makes
        // a second lister that got there first change nothing.
        s = store.transaction([&] {
            // Only if it is still the same unfinished job of that process.
            return store.run(
                "UPDATE jobs SET status = ?, reason = ?, finished = ? "
                "WHERE id = ? AND pid = ? AND status = ?",
                {kJobFailed, reason, int64_t{std::time(nullptr)}, job.id, job.pid, job.status});
        });
        if (!s.ok()) return s;
    }
    return s;
}

}  // namespace

std::filesystem::path spoolFile(const std::filesystem::path& root, int64_t jobId) {
    // Example: job 42 under root R is R/spool/42; the printer is no part of the name.
    return root / "spool" / std::to_string(jobId);
}

Status createJob(Store& store, int64_t printerId, std::string_view document,
                 std::string_view dataType, int64_t& jobId) {
    return store.transaction([&] {
        // The pid recorded is that of the process creating the row, which failAbandoned later
        // checks is still alive.
        Status s = store.run(
            "INSERT INTO jobs(printer_id, document, data_type, status, pid, submitted) "
            "VALUES(?, ?, ?, ?, ?, ?)",
            {printerId, document, dataType, kJobSpooling, int64_t{::getpid()},
             int64_t{std::time(nullptr)}});
        jobId = store.lastInsertId();
        return s;
    });
}

Status updateJob(Store& store, int64_t jobId, std::string_view status, uint64_t size,
                 uint32_t pages, std::string_view reason) {
    // Cancelled also counts as ended; any other state stores a null finished time.
    const bool ended = status == kJobPrinted || status == kJobFailed || status == kJobCancelled;
    const Param finished = ended ? Param(int64_t{std::time(nullptr)}) : Param(nullptr);
    return store.transaction([&]() -> Status {
        Status s = store.run(
            "UPDATE jobs SET status = ?, size = ?, pages = ?, reason = ?, finished = ? "
            "WHERE id = ?",
            {status, static_cast<int64_t>(size), int64_t{pages}, reason, finished, jobId});
        // No changed row means no job of that id exists, and this is reported rather than returned
        // as success.
        if (s.ok() && store.changes() == 0) {
            return Status::failure(
                kErrorInvalidHandle, "updateJob", "job",
                "job " + std::to_string(jobId) + " is gone (its printer was deleted)");
        }
        return s;
    });
}

namespace {

// Kept as a macro so it can be joined into string literals at compile time, here and in
// listAllJobs.
#define VEM_JOB_COLUMNS "id, document, data_type, size, pages, status, reason, submitted, finished"
constexpr const char* kSelectJob = "SELECT " VEM_JOB_COLUMNS " FROM jobs WHERE printer_id = ? ";

// Reads columns by position in the order of VEM_JOB_COLUMNS; a null finished column leaves
// `finished` empty.
JobRecord jobOf(const Row& row) {
    JobRecord j;
    j.id = row.integer(0);
    j.document = row.text(1);
    j.dataType = row.text(2);
    j.size = static_cast<uint64_t>(row.integer(3));
    j.pages = static_cast<uint32_t>(row.integer(4));
    j.status = row.text(5);
    j.reason = row.text(6);
    j.submitted = row.integer(7);
    if (!row.isNull(8)) j.finished = row.integer(8);
    return j;
}

}  // namespace

Status findJob(Store& store, int64_t printerId, int64_t jobId, std::optional<JobRecord>& job) {
    job.reset();
    return store.run(std::string(kSelectJob) + "AND id = ?", {printerId, jobId},
                     [&](const Row& row) { job = jobOf(row); });
}

Status listJobs(Store& store, int64_t printerId, std::vector<JobRecord>& jobs) {
    jobs.clear();
    // Abandoned jobs are failed before the listing, so it never shows them as still under way.
    if (Status s = failAbandoned(store, printerId); !s.ok()) return s;
    return store.run(std::string(kSelectJob) + "ORDER BY id", {printerId},
                     [&](const Row& row) { jobs.push_back(jobOf(row)); });
}

Status listAllJobs(Store& store, std::vector<PrinterJob>& jobs) {
    jobs.clear();
    std::vector<int64_t> printers;
    Status s = store.run("SELECT id FROM printers", {},
                         [&](const Row& row) { printers.push_back(row.integer(0)); });
    // After a failure, the remaining printers are skipped and the first failure is returned.
    for (int64_t printerId : printers) {
        if (s.ok()) s = failAbandoned(store, printerId);
    }
    if (!s.ok()) return s;
    // The job's columns come first, so jobOf reads them where it always does.
    return store.run("SELECT " VEM_JOB_COLUMNS
                     ", (SELECT name FROM printers "
                     "WHERE printers.id = jobs.printer_id) AS printer FROM jobs "
                     "ORDER BY printer, id",
                     {}, [&](const Row& row) {
                         // Index 9 is the printer name that the subquery adds after the nine job
                         // columns.
                         jobs.push_back({row.text(9), jobOf(row)});
                     });
}

Status purgeJobs(Store& store, std::optional<int64_t> printerId, std::size_t& removed) {
    removed = 0;
    std::vector<int64_t> ids;
    // A null parameter makes "?1 IS NULL" true, so the ended jobs of every printer match.
    const Param printer = printerId ? Param(*printerId) : Param(nullptr);
    // Select and delete share one transaction, so the ids gathered are those of the rows deleted.
    Status s = store.transaction([&] {
        ids.clear();
        constexpr const char* kEnded =
            "status IN ('printed', 'failed', 'cancelled') AND (?1 IS NULL OR printer_id = ?1)";
        Status t = store.run(std::string("SELECT id FROM jobs WHERE ") + kEnded, {printer},
                             [&](const Row& row) { ids.push_back(row.integer(0)); });
        if (t.ok()) t = store.run(std::string("DELETE FROM jobs WHERE ") + kEnded, {printer});
        return t;
    });
    if (!s.ok()) return s;
    removed = ids.size();
    // Spool files are removed only after their rows are gone. A file that cannot be removed is
    // ignored and does not change the result.
    for (int64_t id : ids) {
        std::error_code ec;
        std::filesystem::remove(spoolFile(store.root(), id), ec);
    }
    return {};
}

}  // namespace vem::platform::host
