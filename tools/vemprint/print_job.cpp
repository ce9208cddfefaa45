// The job's order: open the printer and documents, build the record, load the driver, enable the
// device context and surface, start the spooler's document and the driver's, draw and send each
// page, end both documents, disable.
#include "tools/vemprint/print_job.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/text.h"
#include "settings/device_data_file.h"
#include "spooler/host_printer.h"
#include "spooler/job_table.h"
#include "tools/vemprint/cancel_signal.h"
#include "tools/vemprint/device_session.h"
#include "tools/vemprint/driver_library.h"
#include "tools/vemprint/job_preview.h"
#include "tools/vemprint/job_record.h"
#include "tools/vemprint/job_settings.h"
#include "tools/vemprint/page_source.h"
#include "tools/vemprint/paper_length.h"
#include "tools/vemprint/progress.h"

namespace vem::print {

namespace {

namespace fs = std::filesystem;
using platform::fromAnsi;

// ED_ABORTDOC: the document ends because the job was cancelled or failed.
constexpr FLONG kEndDocAbort = 0x1;

struct Document {
    std::unique_ptr<PageSource> source;
    std::vector<PageExtent> pages;
};

bool namesPaper(const PrintOptions& options) {
    return std::any_of(options.changes.begin(), options.changes.end(), [](const FieldChange& c) {
        const std::string_view n = c.field->name;
        return n == "dmPaperSize" || n == "dmPaperWidth" || n == "dmPaperLength" ||
               n == "dmFormName";
    });
}

class Job {
  public:
    Job(const PrintOptions& options, fs::path root, AfterJob after)
        : options_(options), root_(std::move(root)), after_(after) {}

    JobOutcome run();

  private:
    bool fail(std::string message) {
        outcome_.exitStatus = kExitFailure;
        outcome_.message = std::move(message);
        return false;
    }
    bool openPrinter();
    bool openDocuments();
    bool buildRecord();
    bool enableDevice();
    bool printPages();
    bool printPage(PageSource& source, std::size_t page, const PageExtent& extent);
    bool finishJob();

    const PrintOptions& options_;
    fs::path root_;
    AfterJob after_;
    JobOutcome outcome_;
    std::unique_ptr<platform::host::HostPrinter> printer_;
    std::u16string printerName_;
    // The printer's device description, read once: nullptr when it cannot be read.
    std::optional<DeviceData> deviceData_;
    const DeviceData* device_ = nullptr;
    std::vector<Document> documents_;
    std::vector<uint8_t> record_;
    PaperLayout layout_;
    std::unique_ptr<DriverLibrary> driver_;
    std::unique_ptr<DeviceSession> session_;
    std::u16string title_;
    uint32_t jobId_ = 0;
    JobPreview preview_;
    bool driverDocument_ = false;  // DrvStartDoc succeeded; DrvEndDoc is owed
};

bool Job::openPrinter() {
    platform::host::Status status =
        platform::host::nameFromUtf8(options_.printer, "the printer name", printerName_);
    if (!status.ok()) return fail(status.message());
    printer_ = platform::host::openHostPrinter(root_, printerName_, status);
    if (!printer_) return fail(status.message());
    // Up to the job's first write, the printer, its driver and its values are read once, in one
    // read of the store: the engine, the settings and the driver each ask for them again.
    if (status = printer_->store().beginSnapshot(); !status.ok()) return fail(status.message());
    const auto driver = printer_->driverInfo();
    if (!driver) return fail(printer_->lastFailure().message());
    deviceData_ = LoadPrinterDeviceData(*printer_, nullptr);
    if (deviceData_) device_ = &*deviceData_;
    std::string error;
    driver_ = DriverLibrary::load(*driver, error);
    if (!driver_) return fail(error);
    if (after_ == AfterJob::ProcessEnds) driver_->keepLoaded();
    return true;
}

bool Job::openDocuments() {
    uint64_t budget = kPictureDecodeBudget;
    for (const std::string& file : options_.files) {
        std::string error;
        Document d{openPageSource(file, budget, error), {}};
        if (!d.source) return fail(error);
        for (std::size_t p = 0; p < d.source->pageCount(); ++p) {
            d.pages.push_back(d.source->extent(p));
        }
        documents_.push_back(std::move(d));
    }
    return true;
}

bool Job::buildRecord() {
    std::string error;
    JobSettings settings;
    if (const int status = buildJobSettings(*printer_, device_, options_, settings, error);
        status != kExitOk) {
        fail(error);
        outcome_.exitStatus = status;
        return false;
    }
    record_ = std::move(settings.record);
    sayNotes(settings.notes);
    // Said before the job: the driver prints the page without its watermark and cannot say so.
    if (const auto doc = driverSettings(*printer_, device_, record_)) {
        if (const std::string problem = watermarkProblem(*doc); !problem.empty()) {
            sayNotes({&problem, 1});
        }
    }
    if (namesPaper(options_) || (options_.paper && !settings.lengthFree)) {
        layout_ = paperLayout(*printer_, device_, record_, printerName_);
        return true;
    }
    std::vector<PageExtent> all;
    for (const Document& d : documents_) all.insert(all.end(), d.pages.begin(), d.pages.end());
    const LengthRequest length = requestPaperLength(*printer_, device_, record_, printerName_, all,
                                                    options_.fit, mayTurnForPages(options_));
    layout_ = length.layout;
    if (length.cut) {
        outcome_.notice = "a page is longer than the longest paper the printer takes (" +
                          std::to_string(length.paperLength / 10) + " mm); it was cut there";
    }
    return true;
}

bool Job::enableDevice() {
    std::string error;
    session_ =
        DeviceSession::open(driver_->entry(), record_, printerName_, printer_->handle(), error);
    if (!session_) return fail(error);
    watchCancelSignals(&session_->abortFlag());
    return true;
}

bool Job::printPage(PageSource& source, std::size_t page, const PageExtent& extent) {
    const DriverEntry& drv = driver_->entry();
    SURFOBJ* so = session_->surface();
    if (!printer_->startPage()) return fail(printer_->lastFailure().message());
    if (!drv.startPage(so)) return fail("the driver could not start a page");
    const SurfaceView view = session_->view();
    const PageFit fit = fitPage(extent, options_.fit, layout_, view.width, view.height,
                                session_->gdiInfo().ulLogPixelsX);
    std::string error;
    if (!drawPage(source, page, fit, view, error)) return fail(error);
    if (cancelRequested()) return fail("the job was cancelled");
    if (!drv.sendPage(so)) {
        return fail(cancelRequested() ? "the job was cancelled"
                                      : "the driver could not print a page (out of memory, or "
                                        "its output to the spooler failed)");
    }
    if (!printer_->endPage()) return fail(printer_->lastFailure().message());
    return true;
}

bool Job::printPages() {
    std::size_t total = 0;
    for (const Document& d : documents_) total += d.pages.size();
    Progress progress(stderr, total);
    std::size_t done = 0;
    for (Document& d : documents_) {
        for (std::size_t p = 0; p < d.pages.size(); ++p) {
            progress.page(++done);
            if (!printPage(*d.source, p, d.pages[p])) return false;
        }
        d.source.reset();  // its pages are printed; let its memory go
    }
    return true;
}

bool Job::finishJob() {
    driverDocument_ = false;
    if (!driver_->entry().endDoc(session_->surface(), 0)) {
        return fail(
            "the driver could not finish the document (its output to the spooler "
            "failed)");
    }
    // Delivery removes the spool file: the preview takes the bytes before.
    if (std::string error; options_.preview && !preview_.keep(root_, jobId_, error)) {
        return fail(error);
    }
    if (!printer_->endDoc()) {
        const auto& why = printer_->lastFailure();
        if (why.code() == platform::host::kErrorNoData) {
            return fail("job " + std::to_string(jobId_) + " failed: " + why.message() +
                        languageHint(record_));
        }
        return fail("job " + std::to_string(jobId_) +
                    (why.code() == platform::host::kErrorJobHeld ? " is " : " failed: ") +
                    why.message() + "; its bytes are kept in " +
                    platform::host::spoolFile(root_, jobId_).string());
    }
    return true;
}

JobOutcome Job::run() {
    if (!openPrinter() || !openDocuments() || !buildRecord() || !enableDevice()) return outcome_;
    const fs::path first(options_.files.front());
    title_ = fromAnsi(options_.title.value_or(first.filename().string()));
    // The driver's job check, where the printer asks for it, sees the job's own settings.
    printer_->setDocumentSettings(record_);
    // The job's record is the first write: it ends the snapshot.
    jobId_ = printer_->startDoc(title_, u"RAW");
    if (jobId_ == 0) {
        fail(printer_->lastFailure().message());
        return outcome_;
    }
    // The driver's reads of the printer as the document starts, up to the first page's progress.
    if (const auto status = printer_->store().beginSnapshot(); !status.ok()) {
        fail(status.message());
        return outcome_;
    }
    driverDocument_ = driver_->entry().startDoc(session_->surface(), title_.data(), jobId_);
    if (!driverDocument_) fail("the driver could not start the document");
    if (driverDocument_ && printPages() && finishJob() && options_.preview) {
        const std::string problem = preview_.write(root_, *options_.preview);
        if (!problem.empty()) {
            fail("job " + std::to_string(jobId_) +
                 " printed; its preview was not written: " + problem);
        }
    }
    // A job that failed or was cancelled ends the driver's document as aborted; the spooler's
    // stays open and is failed, its bytes kept, when the printer is closed.
    if (driverDocument_) driver_->entry().endDoc(session_->surface(), kEndDocAbort);
    watchCancelSignals(nullptr);
    return outcome_;
}

}  // namespace

JobOutcome printJob(const PrintOptions& options, const fs::path& root, AfterJob after) {
    Job job(options, root, after);
    JobOutcome outcome = job.run();
    return outcome;
}

}  // namespace vem::print
