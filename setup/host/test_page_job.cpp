// The test page through the driver: load the printer's rendering library, enable a device
// context, draw the layout into its surface and send the one page.
#include "setup/host/test_page_job.h"

#include <ctime>

#include "platform/text.h"
#include "setup/host/page_drawing.h"
#include "setup/setup_texts.h"
#include "setup/test_page.h"
#include "spooler/host_printer.h"
#include "tools/vemprint/device_session.h"
#include "tools/vemprint/driver_library.h"
#include "tools/vemprint/job_record.h"

namespace vem::setup {

namespace {

// Returns the current local time as calendar fields, with the year in full and months counted from
// 1.
LocalTime now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

void drawTestPage(const print::SurfaceView& view, const std::string& printerName,
                  uint16_t uiLanguage) {
    // The canvas points at the session's own surface memory, so drawing lands directly in the page
    // the driver sends.
    Canvas canvas{view.scan0, view.rowBytes, view.width, view.height};
    using L = TestPageLayout;
    drawTextBlock(canvas, L::kTextLeft, L::kTextTop, L::kTextRight, L::kTextBottom,
                  textsFor(uiLanguage).testPage);
    drawLogo(canvas, L::kLogoX, L::kLogoY);
    // The printer name and the time line are clipped only to the surface, not to the text block's
    // rectangle.
    drawTextBlock(canvas, L::kNameX, L::kNameY, view.width, view.height, printerName);
    drawTextBlock(canvas, L::kTimeX, L::kTimeY, view.width, view.height, testPageTimeLine(now()));
}

}  // namespace

bool printTestPageJob(const std::filesystem::path& root, const std::string& printerName,
                      uint16_t uiLanguage, std::string& error) {
    const std::u16string name = platform::fromUtf8(printerName);
    platform::host::Status status;
    auto printer = platform::host::openHostPrinter(root, name, status);
    if (!printer) {
        error = "cannot open printer " + printerName;
        return false;
    }
    const auto driverInfo = printer->driverInfo();
    if (!driverInfo) {
        error = "printer " + printerName + " has no usable driver";
        return false;
    }
    // On failure this returns with whatever `error` the loader left in it.
    auto driver = print::DriverLibrary::load(*driverInfo, error);
    if (!driver) return false;
    std::vector<uint8_t> record = print::defaultRecord(*printer);
    auto session =
        print::DeviceSession::open(driver->entry(), record, name, printer->handle(), error);
    if (!session) return false;
    const print::DriverEntry& drv = driver->entry();
    SURFOBJ* so = session->surface();
    std::u16string title = name;
    // A job id of 0 means the print system refused the job. Otherwise the same id is handed to the
    // driver's startDoc.
    const uint32_t jobId = printer->startDoc(title, u"RAW");
    if (jobId == 0) {
        error = "the print system refused the job";
        return false;
    }
    if (!drv.startDoc(so, title.data(), jobId)) {
        error = "the driver could not start the document";
        return false;
    }
    // The print system's page is started before the driver's page. Drawing happens only once both
    // have started, and sendPage must succeed before the print system's endPage is called.
    bool ok = printer->startPage() && drv.startPage(so);
    if (ok) {
        drawTestPage(session->view(), printerName, uiLanguage);
        ok = drv.sendPage(so) && printer->endPage();
    }
    // ED_ABORTDOC when the page failed; the spooler's document then stays unfinished.
    ok = drv.endDoc(so, ok ? 0 : 1) && ok;
    // Because of short-circuiting, the print system's endDoc is skipped once any earlier step has
    // failed.
    if (!ok || !printer->endDoc()) {
        error = "the test page job failed";
        return false;
    }
    return true;
}

}  // namespace vem::setup
