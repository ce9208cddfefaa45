// The interface library's exports: each checks its arguments, catches everything, and hands over
// to a plain function.
#include <exception>

#include "platform/errors.h"
#include "platform/printer.h"
#include "ui/device_capabilities.h"
#include "ui/interface_types.h"
#include "ui/job_check.h"
#include "ui/printer_events.h"
#include "ui/settings_conversion.h"
#include "ui/sheet_context.h"
#include "ui/sheet_host.h"

namespace {

// A null name gives an empty view, so no null pointer is ever read.
std::u16string_view nameOf(const WCHAR* name) {
    return name ? std::u16string_view(reinterpret_cast<const char16_t*>(name))
                : std::u16string_view();
}

// The caller's printer; without a handle (Wine passes none) the printer of that name.
std::unique_ptr<vem::platform::Printer> callerPrinter(HANDLE handle, const WCHAR* name) {
    // A borrowed wrapper leaves the caller's handle open. With neither a handle nor a name, the
    // callee receives a null printer.
    if (handle) return vem::platform::borrowPrinter(handle);
    if (!name) return nullptr;
    return vem::platform::openPrinter(nameOf(name));
}

// Any exception, of any type, becomes `failure` with the last error set to not-enough-memory.
// Nothing propagates across the C boundary, even when the cause was not memory.
template <typename Result, typename Work>
Result guarded(Result failure, Work work) {
    try {
        return work();
    } catch (...) {
        vem::platform::setLastError(vem::platform::kErrorNotEnoughMemory);
        return failure;
    }
}

}  // namespace

extern "C" {

DWORD VEM_UI_ENTRY DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap,
                                         void* pvOutput, DEVMODEW* pDevMode) {
    // The caller's record is sized from its own dmSize plus dmDriverExtra, and a null record
    // becomes an empty span.
    return guarded<DWORD>(vem::kCapabilityFailed, [&] {
        return vem::DeviceCapabilities(callerPrinter(hPrinter, pDeviceName), iDevCap, pvOutput,
                                       vem::declaredRecord(pDevMode));
    });
}

DWORD VEM_UI_ENTRY DrvSplDeviceCaps(HANDLE hPrinter, PWSTR pDeviceName, WORD Capability,
                                    void* pOutput, DWORD cchBufSize, DEVMODEW* pDevMode) {
    return guarded<DWORD>(vem::kCapabilityFailed, [&] {
        return vem::SplDeviceCapabilities(callerPrinter(hPrinter, pDeviceName), Capability, pOutput,
                                          cchBufSize, vem::declaredRecord(pDevMode));
    });
}

BOOL VEM_UI_ENTRY DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut,
                                    LONG* pcbNeeded, DWORD fMode) {
    return guarded<BOOL>(FALSE, [&] {
        // LONG is 32 bits on Windows, so the in/out size is passed on as int32_t.
        return vem::ConvertDevmode(nameOf(pPrinterName), vem::declaredRecord(pdmIn),
                                   reinterpret_cast<uint8_t*>(pdmOut),
                                   reinterpret_cast<int32_t*>(pcbNeeded), fMode)
                   ? TRUE
                   : FALSE;
    });
}

BOOL VEM_UI_ENTRY DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo) {
    // This check sits outside guarded, so a null info reports an invalid parameter rather than a
    // memory failure.
    if (!pDQPInfo) {
        vem::platform::setLastError(vem::platform::kErrorInvalidParameter);
        return FALSE;
    }
    return guarded<BOOL>(FALSE, [&] {
        uint32_t needed = 0;
        const auto check = vem::CheckJob(vem::platform::borrowPrinter(pDQPInfo->hPrinter),
                                         vem::declaredRecord(pDQPInfo->pDevMode),
                                         reinterpret_cast<char16_t*>(pDQPInfo->pszErrorStr),
                                         pDQPInfo->cchErrorStr, needed);
        // cchNeeded is written even when printing is refused, so the caller learns the error
        // text's length either way.
        pDQPInfo->cchNeeded = needed;
        return check.mayPrint ? TRUE : FALSE;
    });
}

BOOL VEM_UI_ENTRY DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD /*Flags*/,
                                  LPARAM /*lParam*/) {
    return guarded<BOOL>(
        FALSE, [&] { return vem::PrinterEvent(nameOf(pPrinterName), DriverEvent) ? TRUE : FALSE; });
}

BOOL VEM_UI_ENTRY DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo) {
    return guarded<BOOL>(FALSE, [&] {
        // Both levels start with the printer's name.
        const auto* info = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(pDriverUpgradeInfo);
        // A null info passes a null name and false, and UpgradePrinter decides the result.
        const auto* name = info ? reinterpret_cast<const char16_t*>(info->pPrinterName) : nullptr;
        return vem::UpgradePrinter(Level, name, info != nullptr) ? TRUE : FALSE;
    });
}

LONG VEM_UI_ENTRY DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
    // -1 matches the sheet host's refusal value, so an exception looks like a refused sheet.
    return guarded<LONG>(-1, [&] { return vem::DocumentPropertySheets(pPSUIInfo, lParam); });
}

LONG VEM_UI_ENTRY DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
    return guarded<LONG>(-1, [&] { return vem::DevicePropertySheets(pPSUIInfo, lParam); });
}

}  // extern "C"
