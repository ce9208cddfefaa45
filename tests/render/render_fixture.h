// A device context on an in-memory printer of the model "Kalto KTL-PR100", driven the way the
// graphics engine drives it, with the local engine's surface.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/device_context.h"
#include "tests/doubles/memory_printer.h"

namespace vem::test {

struct ContextDeleter {
    void operator()(DeviceContext* dc) const;
};
using ContextPtr = std::unique_ptr<DeviceContext, ContextDeleter>;

// Draws into a page surface: blue, green, red per pixel, rows lDelta apart.
using PagePainter = std::function<void(SURFOBJ& surface)>;

// On Linux every fixture has a host root of its own, so the folders the driver writes to
// (hand-over files, capture files, diagnostic pictures) start out empty.
class RenderFixture {
  public:
    RenderFixture();
    ~RenderFixture();
    RenderFixture(const RenderFixture&) = delete;
    RenderFixture& operator=(const RenderFixture&) = delete;

    // The default settings the driver builds for the model, changed by `edit` and handed over
    // as the application's record.
    ContextPtr enable(const std::function<void(Devmode&)>& edit = {});

    // The page surface of a context, as the engine passes it to the page calls.
    SURFOBJ& surface(DeviceContext& dc);

    // One spooler document: the document start, each page drawn and sent, the document end.
    // Returns the bytes the spooler received.
    struct DocumentResult {
        std::vector<uint8_t> bytes;
        std::vector<bool> pagesSent;  // what each page's send reported
        bool ended = false;           // what the document end reported
    };
    DocumentResult printDocument(DeviceContext& dc, uint32_t jobId,
                                 const std::vector<PagePainter>& pages,
                                 std::u16string_view name = u"receipt");

    // The start of a spooler document and of its first page, for a test that sends the page
    // itself and ends the document; returns the page surface, cleared to white.
    SURFOBJ& startFirstPage(DeviceContext& dc, uint32_t jobId, std::u16string_view name);

    MemoryPrinter printer;
    std::filesystem::path root;  // empty on Windows
};

// Paints a rectangle (x, y, width, height in pixels) in one grey level, black by default.
PagePainter blackBox(int x, int y, int width, int height, uint8_t level = 0);
inline PagePainter blankPage() {
    return [](SURFOBJ&) {};
}

// The device data file of the build, as a path the platform opens.
std::u16string deviceDataPath();

}  // namespace vem::test
