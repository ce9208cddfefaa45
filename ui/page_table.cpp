// The sheets' page table, and the placeholder procedures of pages still to be built.
#include "ui/page_table.h"

#include "ui/sheet_context.h"

namespace vem {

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

void StorePageSettings(SheetContext&) {}

}  // namespace vem
