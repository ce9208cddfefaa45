// Device contexts from the printer's installed data and the application's settings.
#include "render/enable_device.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/engine.h"
#include "platform/errors.h"
#include "render/device_caps.h"
#include "settings/device_data_file.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

namespace {

// At most this many characters of the engine's device name reach BuildDocumentSettings.
constexpr std::size_t kDeviceNameChars = 31;

std::unique_ptr<DeviceContext> buildContext(EnableRequest& request) {
    auto& printer = request.printer;
    // A missing printer, driver information or device data ends the build with nullptr before any
    // context exists.
    if (!printer) return nullptr;
    const auto driver = printer->driverInfo();
    if (!driver) return nullptr;
    auto device = LoadDeviceData(driver->dataFile, driver->name, request.module);
    if (!device) return nullptr;

    auto dc = std::make_unique<DeviceContext>();
    dc->device = std::move(*device);
    // The handle is taken before the printer object moves into the context.
    dc->printerHandle = printer->handle();
    dc->printer = std::move(printer);
    if (auto stocks = ReadStockList(*dc->printer)) dc->device.stockList = std::move(*stocks);
    // When the printer has no installed paper, the device's default paper is used.
    if (!ReadInstalledPaper(*dc->printer, dc->paper)) dc->paper = GetDefaultPaper(dc->device);

    const std::u16string_view name = request.deviceName.substr(0, kDeviceNameChars);
    dc->settings = BuildDocumentSettings(*dc->printer, dc->device, name, request.applicationRecord,
                                         &dc->paperGeometry);
    // Kept before any page overwrites dmPaperWidth and dmPaperLength; refreshPaper takes a custom
    // size from here.
    dc->requestedPaperWidth = dc->settings.dm.dmPaperWidth;
    dc->requestedPaperLength = dc->settings.dm.dmPaperLength;
    // Only 0 and 1 are meaningful; anything else from a foreign record would make the render
    // resolution zero, negative or absurdly large.
    PrivateDevmode& p = dc->settings.priv;
    p.lowResEnhance = int16_t(std::clamp<int>(p.lowResEnhance, 0, 1));
    // With rasterDpiX 300, a lowResEnhance of 1 gives factor 2 and a render resolution of 600.
    dc->renderDpi = uint32_t(dc->resolutionFactor()) * dc->device.rasterDpiX;
    dc->page = computePageGeometry(dc->paperGeometry, dc->device, dc->settings.dm.dmOrientation);

    const GDIINFO gdi = makeGdiInfo(dc->device, dc->settings.dm, dc->page, dc->renderDpi);
    // The surface made later by enableSurface takes exactly the GDIINFO resolution as its size.
    dc->surfaceWidth = int32_t(gdi.ulHorzRes);
    dc->surfaceHeight = int32_t(gdi.ulVertRes);
    if (request.gdiInfo) {
        // The engine's buffers may be smaller than the records, so only as many bytes as both
        // allow are copied.
        std::memcpy(request.gdiInfo, &gdi, std::min(request.gdiInfoSize, sizeof gdi));
    }
    if (request.devInfo) {
        DEVINFO info;
        // On failure the unique_ptr frees the new context, so DrvEnablePDEV gets nullptr.
        if (!makeDevInfo(dc->device, info)) return nullptr;
        dc->defaultPalette = info.hpalDefault;
        std::memcpy(request.devInfo, &info, std::min(request.devInfoSize, sizeof info));
    }
    if (request.patterns) std::fill_n(request.patterns, request.patternCount, HSURF{});
    return dc;
}

}  // namespace

DeviceContext* enableDeviceContext(EnableRequest request) {
    try {
        // Ownership passes to the engine as a raw pointer until DrvDisablePDEV; only allocation
        // failures are caught here, and others reach guarded in DrvEnablePDEV.
        return buildContext(request).release();
    } catch (const std::bad_alloc&) {
        platform::setLastError(platform::kErrorNotEnoughMemory);
        return nullptr;
    }
}

bool canResetDeviceContext(const DeviceContext& oldContext, const DeviceContext& newContext) {
    return oldContext.settings.dm.dmDriverVersion == newContext.settings.dm.dmDriverVersion &&
           textEquals(oldContext.settings.dm.dmDeviceName, newContext.settings.dm.dmDeviceName);
}

void disableDeviceContext(DeviceContext* dc) {
    if (!dc) return;
    if (dc->defaultPalette) platform::deletePalette(dc->defaultPalette);
    delete dc;
}

HSURF enableSurface(DeviceContext& dc) {
    if (!dc.output) {
        // The output buffer is made once per context; a later surface reuses it after clearing it.
        dc.output = OutputBuffer::create(*dc.printer, dc.settings.priv.languageIndex);
        if (!dc.output) return nullptr;
    }
    dc.output->clear();
    const LONG width = dc.surfaceWidth;
    // Rows hold three bytes per pixel, so the width is limited to keep width * 3 within LONG; 4960
    // pixels give rows of 14880 bytes.
    if (width <= 0 || width > std::numeric_limits<LONG>::max() / 3) return nullptr;
    HSURF surface = platform::createPageSurface(width, dc.surfaceHeight, width * 3);
    if (!surface) return nullptr;
    if (!platform::associateSurface(surface, dc.engineDevice)) {
        // A surface the engine would not take is deleted rather than left unowned.
        platform::deleteSurface(surface);
        return nullptr;
    }
    dc.surface = surface;
    return surface;
}

void disableSurface(DeviceContext& dc) {
    if (dc.surface) platform::deleteSurface(dc.surface);
    dc.surface = nullptr;
}

}  // namespace vem
