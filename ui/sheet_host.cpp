// The property sheet host.
//
// The pages are registered once, as plain property-sheet pages with the context as their
// parameter, in the order of the page table; the common sheet carries no dialog pages of its own.
// The common sheet hands its dialog pages a creation parameter of its own rather than ours, and
// registering them twice would show them twice, so only the plain registration is made, on both
// sheets alike.
//
// Where the system's common property sheets refuse the common page (Wine's do), the sheet still
// opens with the plain pages alone. The common sheet's apply callback never comes then, so the
// first document page's own apply notification stands in for it.
#include "ui/sheet_host.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/errors.h"
#include "settings/paper_stock_edit.h"
#include "settings/text.h"
#include "ui/page_table.h"
#include "ui/sheet_platform.h"
#include "ui/ui_strings.h"

namespace vem {

namespace {

constexpr LONG kRefused = -1;
constexpr WORD kCallerVersion = 0x0600;
constexpr ULONG_PTR kFirstIconId = 64087;

// The printer a sheet is opened for: the caller's handle, else (as when a printer is being added)
// the printer of that name.
std::unique_ptr<platform::Printer> printerFor(HANDLE handle, const WCHAR* name) {
    if (handle) return platform::borrowPrinter(handle);
    if (!name) return nullptr;
    return platform::openPrinter(reinterpret_cast<const char16_t*>(name));
}

ULONG_PTR sheetIcon(uint32_t deviceFlags) {
    return kFirstIconId + ((deviceFlags & kDeviceRaster) ? 2 : 0) +
           ((deviceFlags & kDeviceZeroLengthStocks) ? 0 : 1);
}

// `refused` tells a refused registration of the common page from the other refusals.
LONG initSheet(PROPSHEETUI_INFO& info, LPARAM parameter, SheetContext& c, bool& refused) {
    refused = false;
    info.Result = 0;
    info.UserData = reinterpret_cast<ULONG_PTR>(&c);
    c.optionItem = OPTITEM{};
    c.optionItem.cbSize = sizeof(OPTITEM);
    c.optionItemCount = 1;
    if (parameter == 0 || !c.commonSheet || !info.pfnComPropSheet) return kRefused;

    COMPROPSHEETUI& sheet = *c.commonSheet;
    c.callerName = loadUiString(ui_text::kCallerName);
    sheet.cbSize = sizeof(COMPROPSHEETUI);
    sheet.hInstCaller = static_cast<HINSTANCE>(uiModule());
    sheet.pCallerName = reinterpret_cast<LPWSTR>(c.callerName.data());
    sheet.UserData = reinterpret_cast<ULONG_PTR>(&c);
    sheet.pHelpFile = c.helpFile.empty() ? nullptr : reinterpret_cast<LPWSTR>(c.helpFile.data());
    sheet.IconID = sheetIcon(c.deviceData.deviceFlags);
    sheet.pOptItemName = reinterpret_cast<LPWSTR>(c.settings.dm.dmDeviceName);
    sheet.CallerVersion = kCallerVersion;
    sheet.OptItemVersion = static_cast<WORD>(c.deviceData.version);
    sheet.pOptItem = &c.optionItem;
    sheet.cOptItem = c.optionItemCount;
    sheet.pDlgPage = nullptr;
    sheet.cDlgPage = 0;

    ReadPrinterProperties(*c.printer, c.properties);
    sheet.Flags &= ~CPSUIF_ABOUT_CALLBACK;
    if (c.sheetFlags & kSheetMayChange) sheet.Flags |= CPSUIF_UPDATE_PERMISSION;
    if (c.properties.ppFlags & kLockDriverSettings) sheet.Flags &= ~CPSUIF_UPDATE_PERMISSION;

    DWORD result = 0;
    const LONG_PTR handle =
        info.pfnComPropSheet(info.hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                             reinterpret_cast<LPARAM>(&sheet), reinterpret_cast<LPARAM>(&result));
    c.sheetHandle = reinterpret_cast<HANDLE>(handle);
    c.previewGraphics = startPreviewGraphics();
    refused = handle == 0;
    return handle != 0 ? 1 : kRefused;
}

// Document sheets shown without the common page, which their first page applies.
std::mutex g_firstPageLock;
std::vector<SheetContext*> g_appliedByFirstPage;

void applyByFirstPage(SheetContext* c, bool on) {
    const std::lock_guard lock(g_firstPageLock);
    auto& list = g_appliedByFirstPage;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    if (on) list.push_back(c);
}

SheetContext* appliedByFirstPage(HWND page) {
    const std::lock_guard lock(g_firstPageLock);
    for (SheetContext* c : g_appliedByFirstPage) {
        if (c->pageSetupWindow == page) return c;
    }
    return nullptr;
}

// What applying a sheet does: the pages store their values, the stock is selected and the
// settings go out to the caller's record. False when the sheet may change nothing.
bool applySettings(SheetContext& c) {
    if (!(c.sheetFlags & kSheetMayChange) || c.outputSettings.empty()) return false;
    for (HWND window : {c.graphicsWindow, c.posWindow, c.spareWindow}) {
        if (window) notifyApply(window);
    }
    StorePageSettings(c);
    StockSheet stocks = stockSheetOf(c);
    SelectStock(stocks);
    CopySettingsOut(c.settings, c.inputSettings, c.outputSettings);
    return true;
}

// Set while a first page applies its sheet: applying notifies that page again.
thread_local bool t_applyingFromPage = false;

// The first document page when the sheet has no common page: after the page itself, a real
// PSN_APPLY applies the whole sheet. The property sheet notifies its pages in order, so the first
// page hears it first and the others' values are collected as the common sheet's callback does.
INT_PTR CALLBACK FirstPageApplying(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = documentPages().front().procedure(window, message, wParam, lParam);
    const auto* header = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
    if (header && header->code == UINT(PSN_APPLY) && !t_applyingFromPage) {
        if (SheetContext* c = appliedByFirstPage(window)) {
            t_applyingFromPage = true;
            applySettings(*c);
            t_applyingFromPage = false;
        }
    }
    return result;
}

LONG infoHeader(LPARAM parameter, SheetContext& c, LPWSTR title) {
    auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
    if (!header) return kRefused;
    header->pTitle = title;
    header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
    header->hInst = static_cast<HINSTANCE>(uiModule());
    header->IconID = c.commonSheet ? c.commonSheet->IconID : sheetIcon(c.deviceData.deviceFlags);
    return 1;
}

LONG destroySheet(PROPSHEETUI_INFO& info, SheetContext* c) {
    applyByFirstPage(c, false);
    stopPreviewGraphics(c->previewGraphics);
    ReleaseSheetContext(std::unique_ptr<SheetContext>(c));
    info.UserData = 0;
    return 1;
}

LONG setResult(PROPSHEETUI_INFO& info, LPARAM parameter, const SheetContext& c) {
    const auto* result = reinterpret_cast<const SETRESULT_INFO*>(parameter);
    if (result && result->hSetResult == c.sheetHandle) {
        info.Result = static_cast<ULONG_PTR>(result->Result);
    }
    return 1;
}

// Adds pages as plain property-sheet pages with the context as their parameter.
template <std::size_t N>
void addPages(PROPSHEETUI_INFO& info, SheetContext& c, const std::array<SheetPage, N>& pages) {
    for (const SheetPage& p : pages) {
        PROPSHEETPAGEW page{};
        page.dwSize = sizeof page;
        page.hInstance = static_cast<HINSTANCE>(uiModule());
        page.pszTemplate = MAKEINTRESOURCEW(p.templateId);
        page.pfnDlgProc = p.procedure;
        page.lParam = reinterpret_cast<LPARAM>(&c);
        info.pfnComPropSheet(info.hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                             reinterpret_cast<LPARAM>(&page), 0);
    }
}

// Registers a new sheet's context; a sheet that could not be started leaves no context behind.
// Without the common page the sheet goes on with its own pages, the document sheet's first page
// applying it.
template <std::size_t N>
LONG startSheet(PROPSHEETUI_INFO& info, std::unique_ptr<SheetContext> context,
                std::array<SheetPage, N> pages) {
    SheetContext& c = *context;
    c.commonSheet->pfnCallBack = ApplySheet;
    bool refused = false;
    const LONG result = initSheet(info, 1, *context.release(), refused);
    if (result != 1 && !refused) {
        destroySheet(info, &c);
        return kRefused;
    }
    if (refused && (c.sheetFlags & kSheetDocument)) {
        pages.front().procedure = FirstPageApplying;
        applyByFirstPage(&c, true);
    }
    addPages(info, c, pages);
    return 1;
}

SheetContext* contextOf(const PROPSHEETUI_INFO& info) {
    return reinterpret_cast<SheetContext*>(info.UserData);
}

// DocumentProperties without a sheet: the record size, or the caller's record completed.
LONG documentWithoutSheet(DOCUMENTPROPERTYHEADER* header) {
    if (!header) return kRefused;
    if (header->fMode == 0 || !header->pdmOut) {
        header->cbOut = kDevmodeSize;
        return static_cast<LONG>(kDevmodeSize);
    }
    if (!(header->fMode & (DM_UPDATE | DM_COPY)) || (header->fMode & DM_NOPERMISSION)) return 1;
    const auto input = declaredRecord(header->pdmIn);
    auto context =
        LoadSheetContext(printerFor(header->hPrinter, header->pszPrinterName), input, nullptr, 0);
    if (!context) return kRefused;
    // The size the caller was told to allocate, unless it says otherwise.
    const std::size_t room = header->cbOut != 0 ? header->cbOut : kDevmodeSize;
    auto* out = reinterpret_cast<uint8_t*>(header->pdmOut);
    CopySettingsOut(context->settings, input, {out, room});
    if (header->pdmIn && room >= offsetof(DEVMODEW, dmScale)) {
        header->pdmOut->dmPaperSize = header->pdmIn->dmPaperSize;
        header->pdmOut->dmPaperLength = header->pdmIn->dmPaperLength;
        header->pdmOut->dmPaperWidth = header->pdmIn->dmPaperWidth;
    }
    ReleaseSheetContext(std::move(context));
    return 1;
}

}  // namespace

LONG SheetHostCommon(PROPSHEETUI_INFO& info, LPARAM parameter, SheetContext* context,
                     LPWSTR title) {
    if (!context) return kRefused;
    bool refused = false;
    switch (info.Reason) {
        case PROPSHEETUI_REASON_INIT:
            return initSheet(info, parameter, *context, refused);
        case PROPSHEETUI_REASON_GET_INFO_HEADER:
            return infoHeader(parameter, *context, title);
        case PROPSHEETUI_REASON_DESTROY:
            return destroySheet(info, context);
        case PROPSHEETUI_REASON_SET_RESULT:
            return setResult(info, parameter, *context);
        default:
            return kRefused;
    }
}

LONG CALLBACK ApplySheet(PCPSUICBPARAM parameter) {
    if (!parameter || parameter->Reason != CPSUICB_REASON_APPLYNOW) return CPSUICB_ACTION_NONE;
    auto* c = reinterpret_cast<SheetContext*>(parameter->UserData);
    if (!c || !applySettings(*c)) return CPSUICB_ACTION_NONE;
    parameter->Result = CPSUI_OK;
    return CPSUICB_ACTION_ITEMS_APPLIED;
}

LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
    if (!info) return documentWithoutSheet(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(parameter));
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
    if (!header) return kRefused;
    if (info->Reason != PROPSHEETUI_REASON_INIT) {
        return SheetHostCommon(*info, parameter, contextOf(*info), header->pszPrinterName);
    }
    const auto input = declaredRecord(header->pdmIn);
    auto context = LoadSheetContext(printerFor(header->hPrinter, header->pszPrinterName), input,
                                    nullptr, kLoadHelpFile | kLoadCommonSheet);
    if (!context) {
        platform::setLastError(platform::kErrorInvalidData);
        return kRefused;
    }
    const bool mayChange = (header->fMode & (DM_UPDATE | DM_COPY)) &&
                           !(header->fMode & DM_NOPERMISSION) && header->pdmOut;
    context->sheetFlags = kSheetDocument | (mayChange ? kSheetMayChange : 0);
    if (mayChange) {
        const std::size_t room = header->cbOut != 0 ? header->cbOut : kDevmodeSize;
        context->outputSettings = {reinterpret_cast<uint8_t*>(header->pdmOut), room};
    }
    return startSheet(*info, std::move(context), documentPages());
}

LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
    auto* header = info ? reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit) : nullptr;
    if (!header) {
        platform::setLastError(platform::kErrorInvalidData);
        return kRefused;
    }
    if (info->Reason != PROPSHEETUI_REASON_INIT) {
        return SheetHostCommon(*info, parameter, contextOf(*info), header->pszPrinterName);
    }
    auto context = LoadSheetContext(printerFor(header->hPrinter, header->pszPrinterName), {},
                                    nullptr, kLoadShortUse | kLoadHelpFile | kLoadCommonSheet);
    if (!context) {
        platform::setLastError(platform::kErrorInvalidData);
        return kRefused;
    }
    if (!(header->Flags & DPS_NOPERMISSION)) context->sheetFlags |= kSheetMayChange;
    context->commonSheet->Flags = 0;
    return startSheet(*info, std::move(context), devicePages());
}

}  // namespace vem
