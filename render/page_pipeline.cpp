// The page pipeline of DrvSendPage.
#include "render/page_pipeline.h"

#include <algorithm>
#include <new>

#include "platform/errors.h"
#include "platform/text.h"
#include "render/imaging/adjustments.h"
#include "render/imaging/diagnostic_bitmap.h"
#include "render/imaging/geometry.h"
#include "render/imaging/halftone.h"
#include "render/imaging/watermark.h"
#include "render/output/process_state.h"

namespace vem {

namespace {

constexpr char16_t kUnsupportedLanguage[] = u"Don't support print language.";

bool wantsDiagnostics(const DeviceContext& dc) {
    return (dc.properties.ppFlags & kRecordPrinterCode) && diagnosticFolderExists();
}

void traceStatus(const Status& status) {
    platform::traceAnsi(status.describe() + "\r\n");
}

// A stage whose failure leaves the page as it came: the page goes on without it, with a trace.
void skipOnFailure(const Status& status) {
    if (!status) traceStatus(status);
}

// Scaling, halftoning and reduction, or the watermark in their place.
Status halftoneStage(DeviceContext& dc, PageRaster& raster) {
    const PrivateDevmode& p = dc.settings.priv;
    if (p.optionFlags & kOptionWatermark) {
        // Whatever stops the watermark (a picture that cannot be loaded, no memory for its
        // canvas) stops it before the page is touched: the page then prints as it would
        // without a watermark, not as a grey page of which only the black pixels come out.
        const Status marked =
            composeWatermark(raster, watermarkSettings(dc.settings, dc.properties.ppFlags));
        if (marked) return marked;
        traceStatus(marked);
    }
    ScaleSettings scale;
    scale.scalingMode = p.scalingMode;
    scale.printWidth = renderPixels(int32_t(dc.renderDpi), p.printWidth);
    scale.deviceWidth = renderPixels(int32_t(dc.renderDpi), dc.device.deviceWidth);
    scale.dmOrientation = dc.settings.dm.dmOrientation;
    skipOnFailure(scalePage(raster, scale));  // the page goes on as drawn
    return halftonePage(raster, p.ditherMethod, dc.resolutionFactor());
}

Status placeStage(DeviceContext& dc, PageRaster& raster) {
    const PrivateDevmode& p = dc.settings.priv;
    const int factor = dc.resolutionFactor();
    const int32_t dpi = int32_t(dc.renderDpi);
    const int32_t offsetX = printerPixels(dpi, p.horizontalOffset, factor);
    const int32_t offsetY = printerPixels(dpi, p.verticalOffset, factor);
    Placement placement = placementOnRaster(raster, offsetX, offsetY, p.optionFlags);
    if (p.languageIndex == kLanguageVml) {
        placement.canvasWidth = printerPixels(dpi, dc.device.deviceWidth, factor);
        placement.canvasHeight = printerPixels(dpi, dc.device.deviceLength, factor);
    }
    // A page that already fills its canvas at no offset would only be copied onto a white canvas
    // of its own size, which whitens the row filler; that much is done in place, sparing a
    // second page-sized buffer.
    if (raster.pixels && offsetX == 0 && offsetY == 0 && placement.canvasWidth == raster.width &&
        placement.canvasHeight == raster.height) {
        fillPadding(raster, 255);
        return stageDone("placePage");
    }
    return placePage(raster, placement);
}

}  // namespace

ProcessedPage processPage(DeviceContext& dc, const PageSurface& surface) {
    const std::size_t pixels =
        std::size_t(std::max(surface.width, 0)) * std::size_t(std::max(surface.height, 0));
    if (!surface.bits || surface.totalBytes / 3 < pixels) {
        return {
            stageFailed(StageCode::InvalidInput, "processPage", "surface smaller than its size"),
            {}};
    }
    ProcessState& process = processState();
    const int32_t pageNumber = process.nextPageCounter();
    const bool diagnostics = wantsDiagnostics(dc);
    if (diagnostics) {
        saveSurfaceBitmap(diagnosticPagePath(u"origin", process.lastJobId(), pageNumber), surface);
    }

    const COLORADJUSTMENT& ca = dc.settings.priv.colorAdjustment;
    adjustContrast(surface.bits, pixels, ca.caContrast);
    adjustBrightness(surface.bits, pixels, ca.caBrightness);
    // The grey page takes the surface's place; the next page starts from a whitened surface.
    auto grey = greyOverSurface(surface);
    if (!grey) {
        grey = makeRaster(surface.width, surface.height, 255);
        if (!grey) {
            return {stageFailed(StageCode::NoMemory, "processPage", "no memory for the grey page"),
                    {}};
        }
        if (Status s = toGrey(surface, *grey); !s) return {s, {}};
    }

    PageRaster raster = std::move(*grey);
    if (Status s = halftoneStage(dc, raster); !s) return {s, {}};

    PrivateDevmode& p = dc.settings.priv;
    const int orientation = dc.settings.dm.dmOrientation;
    if (p.optionFlags & kOptionMirror) mirrorPage(raster, orientation);
    // Turns, placement and paper saving leave the page unchanged when they fail; it goes on.
    skipOnFailure(turnPage(raster, orientation, p.optionFlags, p.languageIndex));
    if (p.optionFlags & kOptionNegative) invertPage(raster);
    skipOnFailure(placeStage(dc, raster));
    // Continuous paper of no fixed length saves paper for the rest of the device context.
    p.paperSaving = uint32_t(effectivePaperSaving(dc.paper.stockFlags, int(p.paperSaving)));
    skipOnFailure(trimBlankRows(raster, int(p.paperSaving)));

    if (diagnostics) {
        saveGreyBitmap(diagnosticPagePath(u"dithered", process.lastJobId(), pageNumber), raster);
    }
    return {stageDone("processPage"), packPage(std::move(raster))};
}

void runCommandHook(DeviceContext& dc, CommandPhase phase) {
    const LanguageWriter* writer = dc.writer();
    if (!writer) {
        platform::trace(kUnsupportedLanguage);
        return;
    }
    if (!dc.output) return;
    writer->writeCommandHook(dc.jobContext(), phase);
}

Status sendPage(DeviceContext& dc, SURFOBJ& surface) {
    const LanguageWriter* writer = dc.writer();
    PageSurface page;
    page.bits = static_cast<uint8_t*>(surface.pvBits);
    page.totalBytes = surface.cjBits;
    page.width = surface.sizlBitmap.cx;
    page.height = surface.sizlBitmap.cy;

    ProcessedPage processed;
    try {
        processed = processPage(dc, page);
    } catch (const std::bad_alloc&) {
        processed.status = stageFailed(StageCode::NoMemory, "processPage", "no memory");
    }
    if (!processed.page) {
        // The page will not print: say so now and again at the end of the document.
        traceStatus(processed.status);
        if (dc.droppedPage == 0) dc.droppedPage = processed.status.code();
        return processed.status;
    }
    PackedPage& packed = *processed.page;
    if (!writer) {
        platform::trace(kUnsupportedLanguage);
        return Status();
    }
    if (writer->printedDotIsOne()) {
        for (uint8_t& b : packed.bytes()) b = uint8_t(~b);
    }
    // The page size in 0.1 mm at the printer's resolution, read by the TSPL and ZPL headers.
    const uint32_t printerDpi = dc.renderDpi / uint32_t(dc.resolutionFactor());
    if (printerDpi != 0) {
        dc.settings.dm.dmPaperWidth = int16_t(int64_t(packed.widthDots) * 254 / printerDpi);
        dc.settings.dm.dmPaperLength = int16_t(int64_t(packed.rows) * 254 / printerDpi);
    }
    writer->writePage(dc.jobContext(), packed);
    if (dc.cancelled) {
        return Status::failure(platform::kErrorPrintCancelled, "sendPage", "job cancelled");
    }
    if (dc.failed()) {
        return Status::failure(platform::kErrorWriteFault, "sendPage", "printer output failed");
    }
    return Status();
}

}  // namespace vem
