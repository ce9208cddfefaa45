// DrvStartDoc, DrvStartPage and DrvEndDoc.
#include "render/document_flow.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/text.h"
#include "render/capture_file.h"
#include "render/output/process_state.h"
#include "render/page_pipeline.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

namespace {

constexpr uint32_t kAdaptiveThreshold = 1;

// The capture file of the process: the one already open, or a new one in the log folder.
void openCaptureFile(DeviceContext& dc, std::u16string_view documentName) {
    const std::u16string_view folder = textView(dc.properties.logFolder);
    if (!(dc.properties.ppFlags & kRecordPrinterCode) || folder.empty()) return;
    if (!platform::createDirectories(folder)) {
        platform::trace(u"Could not create the capture folder.\r\n");
        return;
    }
    dc.captureFile = processState().openCaptureFile([&](uint32_t counter) {
        auto file = std::make_shared<platform::File>(platform::File::open(
            captureFilePath(folder, documentName, counter), platform::FileMode::WriteReplace));
        if (!file->isOpen()) {
            platform::trace(u"Could not open the capture file.\r\n");
            return std::shared_ptr<platform::File>();
        }
        return file;
    });
    dc.output->setCaptureFile(dc.captureFile.get());
}

// The current paper takes its sizes from the stock of the same name, or the first stock.
void refreshPaper(DeviceContext& dc) {
    const auto stocks = ReadStockList(*dc.printer);
    if (!stocks || stocks->empty()) return;
    const std::u16string_view name = textView(dc.paper.name);
    const PaperStock* match = &stocks->front();
    for (const PaperStock& s : *stocks) {
        if (textView(s.name) == name) {
            match = &s;
            break;
        }
    }
    InstalledPaper fresh = installedPaperFromStock(*match);
    std::memcpy(fresh.name, dc.paper.name, sizeof fresh.name);
    if (dc.settings.dm.dmPaperSize == kCustomPaperNumber) {
        fresh.width = int32_t(dc.requestedPaperWidth) * 100;
        fresh.length = int32_t(dc.requestedPaperLength) * 100;
    }
    dc.paper = fresh;
}

}  // namespace

bool isTestPage(std::u16string_view documentName) {
    return documentName == u"Test Page" || documentName == u"测试页";
}

void startDocument(DeviceContext& dc, std::u16string_view documentName, uint32_t jobId) {
    ProcessState& process = processState();
    process.resetPageCounter();
    dc.jobId = uint16_t(jobId);
    dc.droppedPage = 0;
    ReadPrinterProperties(*dc.printer, dc.properties);
    openCaptureFile(dc, documentName);
    dc.output->clear();
    if (isTestPage(documentName)) dc.settings.priv.ditherMethod = kAdaptiveThreshold;
    refreshPaper(dc);

    if (!process.beginJob(dc.jobId)) return;  // a repeated job id sends no job-start commands
    runCommandHook(dc, CommandPhase::JobStart);
    if (const LanguageWriter* writer = dc.writer()) {
        writer->writeJobSetup(dc.jobContext());
    } else {
        platform::trace(u"Don't support print language.");
    }
}

void startPage(SURFOBJ& surface) {
    if (surface.pvBits) std::memset(surface.pvBits, 0xFF, surface.cjBits);
}

bool endDocument(DeviceContext& dc) {
    ProcessState& process = processState();
    const bool repeated = dc.jobId != 0 && process.repeatedJob();
    // A repeated job id gets no job-end commands, but its pages still reach the printer.
    if (!repeated) runCommandHook(dc, CommandPhase::JobEnd);
    const bool flushed = dc.output->flushOutput();
    if (!repeated) {
        // The process's capture file closes here even when this context never held it (a
        // repeated document of another context opened it, or logging is off for this one), so
        // the next logged job starts a new numbered file instead of appending to the old one.
        dc.output->setCaptureFile(nullptr);
        dc.captureFile.reset();
        process.closeCaptureFile();
    }
    if (dc.failed() || !flushed) {
        platform::setLastError(dc.cancelled ? platform::kErrorPrintCancelled
                                            : platform::kErrorWriteFault);
        return false;
    }
    if (dc.droppedPage != 0) {
        platform::setLastError(dc.droppedPage);
        return false;
    }
    return true;
}

}  // namespace vem
