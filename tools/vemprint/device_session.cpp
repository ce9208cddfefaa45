// Enabling and disabling the driver's device context and surface.
#include "tools/vemprint/device_session.h"

namespace vem::print {

namespace {

// The pattern brushes an engine asks a driver for (HS_DDI_MAX); this driver supplies none.
constexpr ULONG kPatternCount = 6;

}  // namespace

std::unique_ptr<DeviceSession> DeviceSession::open(const DriverEntry& entry,
                                                   std::vector<uint8_t>& record,
                                                   std::u16string deviceName, HANDLE printer,
                                                   std::string& error) {
    std::unique_ptr<DeviceSession> s(new DeviceSession(entry));
    s->deviceName_ = std::move(deviceName);
    HSURF patterns[kPatternCount] = {};
    // The session's address stands for the engine's device: the driver only hands it back.
    const auto engineDevice = reinterpret_cast<HDEV>(s.get());
    s->pdev_ = entry.enablePDEV(reinterpret_cast<DEVMODEW*>(record.data()), nullptr, kPatternCount,
                                patterns, sizeof(GDIINFO), reinterpret_cast<ULONG*>(&s->gdiInfo_),
                                sizeof(DEVINFO), &s->devInfo_, engineDevice, s->deviceName_.data(),
                                printer);
    if (!s->pdev_) {
        error = "the driver refused the device context (is its device data file readable?)";
        return nullptr;
    }
    entry.completePDEV(s->pdev_, engineDevice);
    s->surfaceHandle_ = entry.enableSurface(s->pdev_);
    if (!s->surfaceHandle_) {
        error = "the driver could not make its page surface (out of memory?)";
        return nullptr;
    }
    s->surface_ = platform::lockLocalSurface(s->surfaceHandle_);
    if (!s->checkSurface(error)) return nullptr;
    // As the graphics engine does: the surface's object leads the driver back to its context.
    s->surface_->dhpdev = s->pdev_;
    return s;
}

bool DeviceSession::checkSurface(std::string& error) const {
    const SURFOBJ& so = *surface_;
    const bool drawable = so.iBitmapFormat == BMF_24BPP && so.pvScan0 && so.sizlBitmap.cx > 0 &&
                          so.sizlBitmap.cy > 0 && so.lDelta >= 3LL * so.sizlBitmap.cx &&
                          uint64_t(so.lDelta) * uint64_t(so.sizlBitmap.cy) <= so.cjBits;
    if (!drawable) error = "the driver's page surface is not a 24-bit top-down bitmap";
    return drawable;
}

DeviceSession::~DeviceSession() {
    if (surfaceHandle_) entry_.disableSurface(pdev_);
    if (pdev_) entry_.disablePDEV(pdev_);
}

SurfaceView DeviceSession::view() const {
    return {static_cast<uint8_t*>(surface_->pvScan0), surface_->lDelta, surface_->sizlBitmap.cx,
            surface_->sizlBitmap.cy};
}

std::atomic<bool>& DeviceSession::abortFlag() const {
    return platform::localSurface(surfaceHandle_)->abortRequested;
}

}  // namespace vem::print
