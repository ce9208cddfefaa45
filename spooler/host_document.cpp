// Raw documents of a host printer: spooled to a file named by the job id, delivered to the
// printer's port when the document ends.
#include <system_error>

#include "platform/text.h"
#include "spooler/host_printer.h"
#include "spooler/interface_library.h"
#include "spooler/job_table.h"
#include "spooler/ports.h"
#include "spooler/printer_table.h"

namespace vem::platform::host {

namespace fs = std::filesystem;

namespace {

bool isRaw(std::u16string_view type) {
    return type.size() == 3 && (type[0] | 0x20) == u'r' && (type[1] | 0x20) == u'a' &&
           (type[2] | 0x20) == u'w';
}

// ": <the system's reason>" of a spool file's last failure, or nothing.
std::string spoolErrorText(const File& spool) {
    const std::string text = spool.errorText();
    return text.empty() ? text : ": " + text;
}

Status noDocument() {
    return Status::failure(kErrorNoStartDoc, __func__, "job",
                           "no document was started on this printer");
}

}  // namespace

HostPrinter::~HostPrinter() {
    if (!document_) return;
    try {
        document_->spool.close();
        recordFailure(document_->jobId, document_->size, document_->pages,
                      Status::failure(kErrorInvalidPrinterState, "~HostPrinter", "job",
                                      "the printer was closed before the end of the document"));
    } catch (...) {
        // Nothing may leave a destructor; the job stays unfinished and is failed when listed.
    }
}

uint32_t HostPrinter::startDoc(std::u16string_view documentName, std::u16string_view dataType) {
    if (document_) {
        fail(Status::failure(kErrorInvalidPrinterState, __func__, "job",
                             "a document is already open"));
        return 0;
    }
    const auto printer = printerInfo();
    if (!printer) return 0;
    const std::u16string_view type = dataType.empty() ? printer->dataType : dataType;
    if (!isRaw(type)) {
        fail(Status::failure(kErrorInvalidDatatype, __func__, "job",
                             "data type " + toAnsi(type) + " is not supported; documents are RAW"));
        return 0;
    }
    int64_t jobId = 0;
    const std::string name = toAnsi(documentName.substr(0, kMaxDocumentChars));
    if (Status s = createJob(*store_, printerId_, name, "RAW", jobId); !s.ok()) {
        fail(std::move(s));
        return 0;
    }
    const fs::path path = spoolFile(store_->root(), jobId);
    // Job ids are never reused, so a file of that name is a leftover: it is replaced, and a link
    // planted there is removed, never written through.
    File spool;
    if (createDirectoriesNative(path.parent_path())) {
        spool = File::openNative(path, FileMode::WriteReplace);
    }
    if (!spool.isOpen()) {
        Status s = Status::failure(spool.error(), __func__, "job",
                                   "cannot create " + path.string() + spoolErrorText(spool));
        recordFailure(jobId, 0, 0, s);
        fail(std::move(s));
        return 0;
    }
    document_ = Document{jobId, std::move(spool), 0, 0, {}};
    return static_cast<uint32_t>(jobId);
}

bool HostPrinter::startPage() {
    if (!document_) return failed(noDocument());
    ++document_->pages;
    return true;
}

bool HostPrinter::write(const void* data, uint32_t size, uint32_t* written) {
    if (written) *written = 0;
    if (!document_) return failed(noDocument());
    if (size > 0 && !data) {
        return failed(
            Status::failure(kErrorInvalidParameter, __func__, "job", "no bytes given to write"));
    }
    if (!document_->broken.ok()) return failed(document_->broken);
    if (!document_->spool.write(data, size)) {
        document_->broken =
            Status::failure(document_->spool.error(), __func__, "job",
                            "cannot write " + spoolFile(store_->root(), document_->jobId).string() +
                                spoolErrorText(document_->spool));
        return failed(document_->broken);
    }
    document_->size += size;
    if (written) *written = size;
    return true;
}

bool HostPrinter::endPage() {
    if (!document_) return failed(noDocument());
    // Progress for those who list the jobs.
    Status s =
        updateJob(*store_, document_->jobId, kJobSpooling, document_->size, document_->pages);
    return s.ok() || failed(std::move(s));
}

bool HostPrinter::endDoc() {
    if (!document_) return failed(noDocument());
    Document document = std::move(*document_);
    document_.reset();
    Status s = document.broken;
    // Some file systems report a failed write only when the file is closed.
    if (!document.spool.close() && s.ok()) {
        s = Status::failure(document.spool.error(), __func__, "job",
                            "cannot write " + spoolFile(store_->root(), document.jobId).string() +
                                spoolErrorText(document.spool));
    }
    if (s.ok() && document.pages > 0 && document.size == 0) {
        // The printer would print nothing, and the job would still show as printed.
        s = Status::failure(kErrorNoData, __func__, "nothing to print",
                            "the driver sent no bytes for its pages");
    }
    // The check and the delivery read the printer once, up to the job's next state.
    if (s.ok()) s = store_->beginSnapshot();
    std::string refusal;
    if (s.ok()) s = checkDocument(refusal);
    if (s.ok() && !refusal.empty()) {
        // Held with its spool file until someone releases or cancels it.
        s = updateJob(*store_, document.jobId, kJobHeld, document.size, document.pages, refusal);
        return failed(s.ok() ? Status::failure(kErrorJobHeld, __func__, "held", refusal) : s);
    }
    if (!s.ok()) {
        recordFailure(document.jobId, document.size, document.pages, s);
        return failed(std::move(s));
    }
    s = deliverAndFinish(document.jobId, document.size, document.pages);
    return s.ok() || failed(std::move(s));
}

Status HostPrinter::deliverAndFinish(int64_t jobId, uint64_t size, uint32_t pages) {
    PortTarget target;
    Status s = portTarget(target);
    if (s.ok()) s = updateJob(*store_, jobId, kJobPrinting, size, pages);
    if (s.ok()) s = deliverJob(spoolFile(store_->root(), jobId), target, jobId);
    if (s.code() == kErrorPrintCancelled) {
        // Cancelled by the user while the port was slow: the bytes stay, to be retried.
        if (Status u = updateJob(*store_, jobId, kJobCancelled, size, pages, s.message());
            !u.ok()) {
            traceAnsi(u.message() + "\n");
        }
        return s;
    }
    if (!s.ok()) {
        // The spool file stays for whoever wants to send the job again.
        recordFailure(jobId, size, pages, s);
        return s;
    }
    std::error_code ec;
    fs::remove(spoolFile(store_->root(), jobId), ec);
    // The bytes are at the printer: a record that cannot be updated now must not make the
    // caller print them again.
    if (Status u = updateJob(*store_, jobId, kJobPrinted, size, pages); !u.ok()) {
        traceAnsi(u.message() + "\n");
    }
    return {};
}

Status HostPrinter::checkDocument(std::string& refusal) {
    refusal.clear();
    const auto printer = printerInfo();
    if (!printer) return lastFailure_;
    if (!(printer->attributes & kPrinterAttributeEnableDevq)) return {};
    Status status;
    const auto ui = printerInterface(*store_, printer->name, status);
    if (!ui) return status;  // no interface library: nothing to check with
    std::vector<uint8_t> record =
        wholeRecord(documentSettings_.empty() ? printer->devmode : documentSettings_);
    std::u16string text(kMaxRefusalChars, u'\0');
    DEVQUERYPRINT_INFO info{};
    info.cbSize = sizeof info;
    info.Level = 1;
    info.hPrinter = handle();
    info.pDevMode = record.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(record.data());
    info.pszErrorStr = reinterpret_cast<LPWSTR>(text.data());
    info.cchErrorStr = static_cast<DWORD>(text.size());
    if (ui->devQueryPrintEx(&info)) return {};
    refusal = toAnsi(std::u16string_view(text.c_str()));
    if (refusal.empty()) refusal = "the driver refused the document";
    return {};
}

Status HostPrinter::heldOrFailedJob(int64_t jobId, bool heldOnly, JobRecord& job) {
    std::optional<JobRecord> found;
    if (Status s = findJob(*store_, printerId_, jobId, found); !s.ok()) return s;
    if (!found) {
        return Status::failure(kErrorInvalidParameter, "heldOrFailedJob", "job",
                               "the printer has no job " + std::to_string(jobId));
    }
    const bool kept = found->status == kJobHeld || (!heldOnly && found->status == kJobFailed);
    if (!kept) {
        return Status::failure(kErrorInvalidPrinterState, "heldOrFailedJob", "job",
                               "job " + std::to_string(jobId) + " is " + found->status +
                                   (heldOnly ? ", not held" : ", neither held nor failed"));
    }
    job = std::move(*found);
    return {};
}

Status HostPrinter::releaseJob(int64_t jobId) {
    JobRecord job;
    if (Status s = heldOrFailedJob(jobId, true, job); !s.ok()) return s;
    return deliverAndFinish(jobId, job.size, job.pages);
}

Status HostPrinter::retryJob(int64_t jobId) {
    std::optional<JobRecord> job;
    if (Status s = findJob(*store_, printerId_, jobId, job); !s.ok()) return s;
    // A job cancelled during its delivery keeps its bytes too; one cancelled while held or
    // failed has none left, and is refused below.
    if (!job ||
        (job->status != kJobHeld && job->status != kJobFailed && job->status != kJobCancelled)) {
        JobRecord unused;
        return heldOrFailedJob(jobId, false, unused);
    }
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(spoolFile(store_->root(), jobId), ec))) {
        return Status::failure(kErrorFileNotFound, __func__, "job",
                               "the bytes of job " + std::to_string(jobId) + " are no longer kept");
    }
    return deliverAndFinish(jobId, job->size, job->pages);
}

Status HostPrinter::cancelJob(int64_t jobId) {
    JobRecord job;
    if (Status s = heldOrFailedJob(jobId, false, job); !s.ok()) return s;
    Status s = updateJob(*store_, jobId, kJobCancelled, job.size, job.pages, job.reason);
    if (!s.ok()) return s;
    std::error_code ec;
    fs::remove(spoolFile(store_->root(), jobId), ec);
    return {};
}

void HostPrinter::recordFailure(int64_t jobId, uint64_t size, uint32_t pages,
                                const Status& reason) {
    // The caller reports `reason`; a store that cannot take it is only traced, since the job is
    // failed anyway when it is next listed.
    if (Status s = updateJob(*store_, jobId, kJobFailed, size, pages, reason.message()); !s.ok()) {
        traceAnsi(s.message() + "\n");
    }
}

Status HostPrinter::portTarget(PortTarget& target) {
    const auto printer = printerInfo();
    if (!printer) return lastFailure_;
    return resolvePort(*store_, toAnsi(printer->portName), target);
}

}  // namespace vem::platform::host
