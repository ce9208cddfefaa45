// Raw documents of a host printer: spooled to a file named by the job id, delivered to the
// printer's port when the document ends.
#include <system_error>

#include "platform/text.h"
#include "spooler/host_printer.h"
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

Status noDocument() {
    return Status::failure(kErrorNoStartDoc, "job: no document was started on this printer");
}

}  // namespace

HostPrinter::~HostPrinter() {
    if (!document_) return;
    try {
        document_->spool.close();
        updateJob(*store_, document_->jobId, kJobFailed, document_->size, document_->pages,
                  "the printer was closed before the end of the document");
    } catch (...) {
        // Nothing may leave a destructor; the job stays unfinished and is failed when listed.
    }
}

uint32_t HostPrinter::startDoc(std::u16string_view documentName, std::u16string_view dataType) {
    if (document_) {
        fail(Status::failure(kErrorInvalidPrinterState, "job: a document is already open"));
        return 0;
    }
    const auto printer = printerInfo();
    if (!printer) return 0;
    const std::u16string_view type = dataType.empty() ? printer->dataType : dataType;
    if (!isRaw(type)) {
        fail(Status::failure(kErrorInvalidDatatype, "job: data type " + toAnsi(type) +
                                                        " is not supported; documents are RAW"));
        return 0;
    }
    int64_t jobId = 0;
    const std::string name = toAnsi(documentName.substr(0, kMaxDocumentChars));
    if (Status s = createJob(*store_, printerId_, name, "RAW", jobId); !s.ok()) {
        fail(std::move(s));
        return 0;
    }
    const fs::path path = spoolFile(store_->root(), jobId);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    File spool = File::openNative(path, FileMode::WriteReplace);
    if (!spool.isOpen()) {
        Status s = Status::failure(spool.error(), "job: cannot create " + path.string());
        updateJob(*store_, jobId, kJobFailed, 0, 0, s.message);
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
        return failed(Status::failure(kErrorInvalidParameter, "job: no bytes given to write"));
    }
    if (!document_->broken.ok()) return failed(document_->broken);
    if (!document_->spool.write(data, size)) {
        document_->broken = Status::failure(
            kErrorWriteFault,
            "job: cannot write " + spoolFile(store_->root(), document_->jobId).string());
        return failed(document_->broken);
    }
    document_->size += size;
    if (written) *written = size;
    return true;
}

bool HostPrinter::endPage() {
    if (!document_) return failed(noDocument());
    // Progress for those who list the jobs; the document does not depend on it.
    updateJob(*store_, document_->jobId, kJobSpooling, document_->size, document_->pages);
    return true;
}

bool HostPrinter::endDoc() {
    if (!document_) return failed(noDocument());
    Document document = std::move(*document_);
    document_.reset();
    document.spool.close();
    Status s = document.broken;
    if (s.ok()) s = updateJob(*store_, document.jobId, kJobPrinting, document.size, document.pages);
    if (s.ok()) s = deliver(document.jobId);
    if (!s.ok()) {
        // The spool file stays for whoever wants to send the job again.
        updateJob(*store_, document.jobId, kJobFailed, document.size, document.pages, s.message);
        return failed(std::move(s));
    }
    std::error_code ec;
    fs::remove(spoolFile(store_->root(), document.jobId), ec);
    // The bytes are at the printer: a record that cannot be updated now must not make the
    // caller print them again.
    if (Status u = updateJob(*store_, document.jobId, kJobPrinted, document.size, document.pages);
        !u.ok()) {
        traceAnsi(u.message + "\n");
    }
    return true;
}

Status HostPrinter::deliver(int64_t jobId) {
    const auto printer = printerInfo();
    if (!printer) return lastFailure_;
    PortTarget target;
    if (Status s = resolvePort(*store_, toAnsi(printer->portName), target); !s.ok()) return s;
    return deliverJob(spoolFile(store_->root(), jobId), target, jobId);
}

}  // namespace vem::platform::host
