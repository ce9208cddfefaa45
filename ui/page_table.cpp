// The sheets' page table, the pages of the Linux build (which has no dialogs), and storing the
// document pages' working settings.
#include "ui/page_table.h"

#include "ui/pages/working_settings.h"
#include "ui/sheet_context.h"
#include "ui/sheet_platform.h"

namespace vem {

// The Linux build has no dialogs; on Windows these pages come from ui/win32/pages.
#ifndef _WIN32
namespace {

// The context a page was created with, on its first message.
SheetContext* contextOf(UINT message, LPARAM lParam) {
    if (message != WM_INITDIALOG || lParam == 0) return nullptr;
    const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    return reinterpret_cast<SheetContext*>(page->lParam);
}

// A page that keeps its window in `slot` of the context and handles nothing else yet.
INT_PTR placeholderPage(HWND window, UINT message, LPARAM lParam, HWND SheetContext::*slot) {
    if (message != WM_INITDIALOG) return FALSE;
    if (SheetContext* context = contextOf(message, lParam); context && slot) {
        context->*slot = window;
    }
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK PageSetupPageProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    return placeholderPage(window, message, lParam, &SheetContext::pageSetupWindow);
}
INT_PTR CALLBACK GraphicsPageProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    return placeholderPage(window, message, lParam, &SheetContext::graphicsWindow);
}
INT_PTR CALLBACK WatermarkPageProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    return placeholderPage(window, message, lParam, &SheetContext::spareWindow);
}
INT_PTR CALLBACK PosSettingsPageProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    return placeholderPage(window, message, lParam, &SheetContext::posWindow);
}
INT_PTR CALLBACK AboutPageProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    return placeholderPage(window, message, lParam, nullptr);
}
INT_PTR CALLBACK PrinterSettingsPageProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    return placeholderPage(window, message, lParam, &SheetContext::pageSetupWindow);
}
#endif

const std::array<SheetPage, 5>& documentPages() {
    static const std::array<SheetPage, 5> pages{{
        {kPageSetupTemplate, PageSetupPageProc},
        {kGraphicsTemplate, GraphicsPageProc},
        {kWatermarkTemplate, WatermarkPageProc},
        {kPosSettingsTemplate, PosSettingsPageProc},
        {kAboutTemplate, AboutPageProc},
    }};
    return pages;
}

const std::array<SheetPage, 2>& devicePages() {
    static const std::array<SheetPage, 2> pages{{
        {kPrinterSettingsTemplate, PrinterSettingsPageProc},
        {kAboutTemplate, AboutPageProc},
    }};
    return pages;
}

void StorePageSettings(SheetContext& context) {
    // Only the document sheet has working settings, loaded by its first page when that page
    // starts; without it there is nothing of this sheet's to store.
    if ((context.sheetFlags & kSheetDocument) == 0 || !context.pageSetupWindow) return;
    // The first page reads its controls into the working settings before they are stored.
    notifyApply(context.pageSetupWindow);
    const SheetView view = sheetViewOf(context, context.printer.get());
    WorkingSettings& working = documentWorkingSettings();
    storeWorkingSettings(working, view);
    // The point-of-sale values were loaded only if their page was ever shown.
    if (context.posWindow) storePosSettings(working, context.settings);
}

}  // namespace vem
