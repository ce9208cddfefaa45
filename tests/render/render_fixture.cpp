/*
 * Builds device contexts for tests on an in-memory printer and drives them through the document
 * and page calls the graphics engine makes. A RenderFixture owns a MemoryPrinter and, outside
 * Windows, a temporary root of its own exported as VEM_ROOT. enable creates a context from the
 * driver's default record, and surface enables the page surface on first use. printDocument and
 * startFirstPage open the spooler document around the context's document and page calls.
 * ContextPtr tears a context down surface first.
 */
#include "tests/render/render_fixture.h"

#include <cstring>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/engine.h"
#include "platform/engine/local_surface.h"
#include "render/document_flow.h"
#include "render/enable_device.h"
#include "render/page_pipeline.h"
#include "settings/device_data_file.h"
#include "settings/document_settings.h"

namespace vem::test {

void ContextDeleter::operator()(DeviceContext* dc) const {
    // A null pointer is ignored; otherwise the surface goes before the context that owns it.
    if (!dc) return;
    disableSurface(*dc);
    disableDeviceContext(dc);
}

std::u16string deviceDataPath() {
    std::u16string path;
    for (char c : std::string(VEM_TEST_DEVICE_DATA)) path += char16_t(c);
#ifdef _WIN32
    // Wine reaches the build tree through its Z: drive.
    for (char16_t& c : path) {
        if (c == u'/') c = u'\\';
    }
    path = u"Z:" + path;
#endif
    return path;
}

RenderFixture::RenderFixture() {
#ifndef _WIN32
    // Counts fixtures in this process, so two fixtures in one test binary get different roots,
    // e.g. vem-render-4242-1 and then vem-render-4242-2.
    static int serial = 0;
    root = std::filesystem::temp_directory_path() /
           ("vem-render-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    ::setenv("VEM_ROOT", root.c_str(), 1);
#endif
    platform::DriverInfo driver;
    driver.name = u"Kalto KTL-PR100";
    driver.dataFile = deviceDataPath();
    printer.driver = driver;
}

RenderFixture::~RenderFixture() {
#ifndef _WIN32
    ::unsetenv("VEM_ROOT");
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
#endif
}

ContextPtr RenderFixture::enable(const std::function<void(Devmode&)>& edit) {
    auto device = LoadDeviceData(deviceDataPath(), printer.driver->name);
    if (!device) return nullptr;
    Devmode record{};
    SetDefaultDevmode(*device, u"TestPrinter", record);
    if (edit) edit(record);
    EnableRequest request;
    request.applicationRecord = {reinterpret_cast<const uint8_t*>(&record), sizeof record};
    request.deviceName = u"TestPrinter";
    request.printer = printer.borrow();
    ContextPtr dc(enableDeviceContext(std::move(request)));
    // The context's own address becomes its engine device handle, the same pairing the Windows
    // test makes with DrvCompletePDEV.
    if (dc) dc->engineDevice = reinterpret_cast<HDEV>(dc.get());
    return dc;
}

SURFOBJ& RenderFixture::surface(DeviceContext& dc) {
    // Enables only on the first call. enableSurface must record the handle in dc.surface, because
    // the return below locks that field and not hsurf.
    if (!dc.surface) {
        HSURF hsurf = enableSurface(dc);
        SURFOBJ* so = platform::lockLocalSurface(hsurf);
        // Points the surface back at its context; the page calls reach the context through dhpdev.
        so->dhpdev = reinterpret_cast<DHPDEV>(&dc);
    }
    return *platform::lockLocalSurface(dc.surface);
}

RenderFixture::DocumentResult RenderFixture::printDocument(DeviceContext& dc, uint32_t jobId,
                                                           const std::vector<PagePainter>& pages,
                                                           std::u16string_view name) {
    SURFOBJ& so = surface(dc);
    DocumentResult result;
    printer.startDoc(name, u"RAW");
    startDocument(dc, name, jobId);
    for (const PagePainter& paint : pages) {
        startPage(so);
        paint(so);
        // Send outcomes are kept in page order, so pagesSent[i] belongs to pages[i].
        result.pagesSent.push_back(sendPage(dc, so).ok());
    }
    result.ended = endDocument(dc);
    printer.endDoc();
    result.bytes = printer.documents.back();
    return result;
}

SURFOBJ& RenderFixture::startFirstPage(DeviceContext& dc, uint32_t jobId,
                                       std::u16string_view name) {
    SURFOBJ& so = surface(dc);
    printer.startDoc(name, u"RAW");
    startDocument(dc, name, jobId);
    startPage(so);
    return so;
}

PagePainter blackBox(int x, int y, int width, int height, uint8_t level) {
    return [=](SURFOBJ& so) {
        auto* bits = static_cast<uint8_t*>(so.pvBits);
        // Rows and columns past the bitmap are clipped, e.g. x 500 and width 200 on a 575-wide
        // page paint columns 500 to 574.
        for (int row = y; row < y + height && row < so.sizlBitmap.cy; ++row) {
            for (int col = x; col < x + width && col < so.sizlBitmap.cx; ++col) {
                // All three bytes of the pixel get level, so the box is grey. The offset is row
                // times lDelta plus column times 3.
                std::memset(bits + std::size_t(row) * so.lDelta + std::size_t(col) * 3, level, 3);
            }
        }
    };
}

}  // namespace vem::test
