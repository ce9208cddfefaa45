// The device context (PDEV) of the rendering library: one per print context of an application,
// holding its settings, device description, paper, properties, surface and output buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ddi.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "render/output/output_buffer.h"
#include "render/page_geometry.h"
#include "render/writers/language_writer.h"
#include "settings/device_data.h"
#include "settings/devmode.h"
#include "settings/document_settings.h"
#include "settings/paper_stock.h"
#include "settings/printer_properties.h"

namespace vem {

inline constexpr char kLeadingSignature[4] = {'P', 'l', 'o', 't'};
inline constexpr char kTrailingSignature[4] = {'P', 'D', 'E', 'V'};

struct DeviceContext {
    char leadingSignature[4] = {'P', 'l', 'o', 't'};
    uint32_t size = sizeof(DeviceContext);
    HDEV engineDevice = nullptr;
    HSURF surface = nullptr;
    HPALETTE defaultPalette = nullptr;
    SURFOBJ* lastSurface = nullptr;
    HANDLE printerHandle = nullptr;
    std::unique_ptr<platform::Printer> printer;   // the engine's handle, borrowed
    std::shared_ptr<platform::File> captureFile;  // the process's open capture file, if any
    DeviceData device;
    std::unique_ptr<OutputBuffer> output;
    Devmode settings{};
    PaperGeometry paperGeometry;
    // The custom paper size the settings asked for, in 0.1 mm. Every page writes its printed size
    // into dmPaperWidth and dmPaperLength, so a later document takes the request from here.
    int16_t requestedPaperWidth = 0;
    int16_t requestedPaperLength = 0;
    InstalledPaper paper{};
    PrinterProperties properties;
    PageGeometry page;
    uint32_t renderDpi = 0;
    int32_t surfaceHeight = 0;
    int32_t surfaceWidth = 0;
    uint16_t jobId = 0;
    bool cancelled = false;    // the engine reported the job cancelled
    uint32_t droppedPage = 0;  // the error of the document's first page that did not print
    char trailingSignature[4] = {'P', 'D', 'E', 'V'};

    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Both signatures and the size as written when the context was made. Only meaningful for a
    // context known to be alive; deviceContextFrom checks that first.
    bool valid() const;
    // The failure bit: output failed or job cancelled. Nothing more is written once it is set.
    // markCancelled sets it for a job the engine reports cancelled.
    bool failed() const { return cancelled || (output && output->failed()); }
    void markCancelled();

    // The lowResEnhance factor: the render resolution over the printer's.
    int resolutionFactor() const { return int(settings.priv.lowResEnhance) + 1; }
    // The writer of the job's language, or nullptr for an unsupported languageIndex.
    const LanguageWriter* writer() const { return writerFor(settings.priv.languageIndex); }
    JobContext jobContext();
};

// The device context behind a DHPDEV, or nullptr (with ERROR_INVALID_HANDLE) when it is not a
// live device context of this process (one made and not yet freed) or its record is damaged.
DeviceContext* deviceContextFrom(DHPDEV handle);

// The device context of a surface the engine passed to an entry point. Remembers the surface;
// a job the engine reports cancelled sets the failure bit and gives nullptr, as does an invalid
// context.
DeviceContext* deviceContextFromSurface(SURFOBJ* surface);

}  // namespace vem
