// The rendering library's entry points: each checks its arguments, looks up its device context
// and hands over to plain functions; nothing thrown inside ever reaches the engine.
#include "render/ddi_entry.h"

#include <cstring>
#include <exception>
#include <new>

#include "platform/errors.h"
#include "platform/text.h"
#include "render/document_flow.h"
#include "render/driver_module.h"
#include "render/enable_device.h"
#include "render/page_pipeline.h"
#include "settings/devmode.h"

#ifdef _WIN32
#define VEM_EXPORT
#else
// Outside Windows only the entries marked with this macro are visible from the library; the rest
// reach the engine through g_functions, not by name.
#define VEM_EXPORT __attribute__((visibility("default")))
#endif

using vem::DeviceContext;

namespace {

// Reported to the engine as the driver's version, and also the lowest engine version
// DrvEnableDriver accepts.
constexpr ULONG kDriverVersion = 0x20000;
// The engine passes the size of its own record: 12 bytes on x86, 16 on x64.
constexpr ULONG kEnableDataSize = sizeof(DRVENABLEDATA);

// Runs an entry point's work; anything thrown becomes the failure result.
template <typename Result, typename Work>
Result guarded(Result failure, Work&& work) noexcept {
    // The work runs inside a noexcept function, so an exception that escaped here would end the
    // process; each one becomes a last-error code and the failure value instead.
    try {
        return work();
    } catch (const std::bad_alloc&) {
        vem::platform::setLastError(vem::platform::kErrorNotEnoughMemory);
    } catch (...) {
        vem::platform::setLastError(vem::platform::kErrorInvalidParameter);
    }
    return failure;
}

std::u16string_view wideView(const void* text) {
    if (!text) return {};
    const auto* p = static_cast<const char16_t*>(text);
    // The text is read up to its first zero 16-bit character, since no length is passed with it.
    return std::u16string_view(p);
}

// The settings record the engine hands over, as far as its own size fields reach.
std::span<const uint8_t> recordBytes(const void* record) {
    if (!record) return {};
    vem::DEVMODEW head;
    // Only the fixed head up to dmFields is copied, which is enough to read dmSize and
    // dmDriverExtra without relying on the record's alignment.
    std::memcpy(&head, record, offsetof(vem::DEVMODEW, dmFields));
    // The span covers the public part plus the private extra bytes: dmSize 220 and dmDriverExtra
    // 100 give 320 bytes.
    const std::size_t size = std::size_t(head.dmSize) + head.dmDriverExtra;
    return {static_cast<const uint8_t*>(record), size};
}

// Entry points travel through the table as the engine's generic function pointer type.
template <typename Function>
PFN tableEntry(Function* function) {
    return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(function));
}

// Pairs of engine function index and implementation that DrvEnableDriver hands to the engine.
DRVFN g_functions[] = {
    {INDEX_DrvEnablePDEV, tableEntry(&DrvEnablePDEV)},
    {INDEX_DrvCompletePDEV, tableEntry(&DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, tableEntry(&DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, tableEntry(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, tableEntry(&DrvDisableSurface)},
    {INDEX_DrvResetPDEV, tableEntry(&DrvResetPDEV)},
    {INDEX_DrvDisableDriver, tableEntry(&DrvDisableDriver)},
    {INDEX_DrvEscape, tableEntry(&DrvEscape)},
    {INDEX_DrvSendPage, tableEntry(&DrvSendPage)},
    {INDEX_DrvStartPage, tableEntry(&DrvStartPage)},
    {INDEX_DrvEndDoc, tableEntry(&DrvEndDoc)},
    {INDEX_DrvStartDoc, tableEntry(&DrvStartDoc)},
};
// Keeps the table at the twelve entries listed; DrvEnableDriver reports its length from the same
// expression.
static_assert(sizeof g_functions / sizeof g_functions[0] == 12);

}  // namespace

extern "C" {

VEM_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf,
                                            DWORD* pcbNeeded) {
    // Only the user-mode query is answered; any other mode fails with an invalid-parameter error.
    if (dwMode != DRVQUERY_USERMODE) {
        vem::platform::setLastError(vem::platform::kErrorInvalidParameter);
        return FALSE;
    }
    // The needed size is reported before the buffer check, so a caller with no buffer or too small
    // a buffer still learns that it must pass four bytes.
    if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
    if (!pBuffer || cbBuf < sizeof(DWORD)) {
        vem::platform::setLastError(vem::platform::kErrorInsufficientBuffer);
        return FALSE;
    }
    const DWORD userMode = 1;
    std::memcpy(pBuffer, &userMode, sizeof userMode);
    return TRUE;
}

VEM_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
    // An engine older than kDriverVersion is refused with a bad-driver-level error before the
    // record is touched.
    if (iEngineVersion < kDriverVersion) {
        vem::platform::setLastError(vem::platform::kErrorBadDriverLevel);
        return FALSE;
    }
    if (!pded || cj < kEnableDataSize) {
        vem::platform::setLastError(vem::platform::kErrorInvalidParameter);
        return FALSE;
    }
    pded->iDriverVersion = kDriverVersion;
    pded->c = sizeof g_functions / sizeof g_functions[0];
    pded->pdrvfn = g_functions;
    return TRUE;
}

VEM_EXPORT VOID APIENTRY DrvDisableDriver() {}

// The arguments are gathered into one EnableRequest; the log address and engine device are unused
// here, and the engine device arrives later through DrvCompletePDEV.
DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR /*pwszLogAddress*/, ULONG cPat,
                              HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo,
                              DEVINFO* pdi, HDEV /*hdev*/, LPWSTR pwszDeviceName, HANDLE hDriver) {
    vem::platform::trace(u"Enter DrvEnablePDEV\r\n");
    return guarded<DHPDEV>(nullptr, [&] {
        vem::EnableRequest request;
        request.applicationRecord = recordBytes(pdm);
        request.deviceName = wideView(pwszDeviceName);
        request.printer = vem::platform::borrowPrinter(hDriver);
        request.gdiInfo = reinterpret_cast<GDIINFO*>(pdevcaps);
        request.gdiInfoSize = cjCaps;
        request.devInfo = pdi;
        request.devInfoSize = cjDevInfo;
        request.patterns = phsurfPatterns;
        request.patternCount = cPat;
        request.module = vem::driverModule();
        // The context's address itself becomes the DHPDEV, which deviceContextFrom checks against
        // the live contexts on every later call.
        return reinterpret_cast<DHPDEV>(vem::enableDeviceContext(std::move(request)));
    });
}

VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    // The engine device is kept for enableSurface, which associates the new surface with it.
    if (DeviceContext* dc = vem::deviceContextFrom(dhpdev)) dc->engineDevice = hdev;
}

BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    DeviceContext* oldContext = vem::deviceContextFrom(dhpdevOld);
    DeviceContext* newContext = vem::deviceContextFrom(dhpdevNew);
    if (!oldContext || !newContext) return FALSE;
    // Only a matching driver version and device name allow a reset; nothing is copied between the
    // contexts.
    if (!vem::canResetDeviceContext(*oldContext, *newContext)) {
        vem::platform::setLastError(vem::platform::kErrorInvalidParameter);
        return FALSE;
    }
    return TRUE;
}

VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
    if (DeviceContext* dc = vem::deviceContextFrom(dhpdev)) vem::disableDeviceContext(dc);
}

HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
    DeviceContext* dc = vem::deviceContextFrom(dhpdev);
    if (!dc) return nullptr;
    return guarded<HSURF>(nullptr, [&] { return vem::enableSurface(*dc); });
}

VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev) {
    if (DeviceContext* dc = vem::deviceContextFrom(dhpdev)) vem::disableSurface(*dc);
}

BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    vem::platform::trace(u"Enter DrvStartDoc\r\n");
    DeviceContext* dc = vem::deviceContextFromSurface(pso);
    // A context without an output buffer has had no successful DrvEnableSurface, so there is
    // nowhere to write the document.
    if (!dc || !dc->output) return FALSE;
    return guarded<BOOL>(FALSE, [&] {
        vem::startDocument(*dc, wideView(pwszDocName), dwJobId);
        return TRUE;
    });
}

BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
    vem::platform::trace(u"Enter DrvStartPage\r\n");
    if (!vem::deviceContextFromSurface(pso)) return FALSE;
    vem::startPage(*pso);
    return TRUE;
}

BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
    vem::platform::trace(u"Enter DrvSendPage\r\n");
    DeviceContext* dc = vem::deviceContextFromSurface(pso);
    if (!dc || !dc->output) return FALSE;
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        // A document started with job id 0 takes the process's last job id here, at its first sent
        // page.
        if (dc->jobId == 0) dc->jobId = vem::processState().lastJobId();
        // A device surface only flushes the buffered output; a bitmap surface is rendered and
        // sent; any other surface type fails.
        if (pso->iType == STYPE_DEVICE) return dc->output->flushOutput() ? TRUE : FALSE;
        if (pso->iType != STYPE_BITMAP) return FALSE;
        const vem::Status sent = vem::sendPage(*dc, *pso);
        if (sent) return TRUE;
        vem::platform::setLastError(sent.code());
        return FALSE;
    });
}

BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG /*fl*/) {
    vem::platform::trace(u"Enter DrvEndDoc\r\n");
    DeviceContext* dc = vem::deviceContextFromSurface(pso);
    if (!dc || !dc->output) return FALSE;
    return guarded<BOOL>(FALSE, [&] { return vem::endDocument(*dc) ? TRUE : FALSE; });
}

ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                         PVOID pvOut) {
    DeviceContext* dc = vem::deviceContextFromSurface(pso);
    // Escapes need only a live context; unlike the document calls, they work before an output
    // buffer exists.
    if (!dc) return 0;
    return guarded<ULONG>(0, [&] { return vem::escape(*dc, iEsc, cjIn, pvIn, cjOut, pvOut); });
}

}  // extern "C"
