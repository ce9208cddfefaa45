// The pages of the two property sheets: dialog template ids and page procedures. Each procedure
// gets the sheet's context as its creation parameter (the lParam of its PROPSHEETPAGEW).
#pragma once

#include <array>
#include <cstdint>

#include "ui/interface_types.h"

namespace vem {

struct SheetContext;

struct SheetPage {
    uint16_t templateId;
    DLGPROC procedure;
};

// Template ids.
inline constexpr uint16_t kPageSetupTemplate = 106;
inline constexpr uint16_t kGraphicsTemplate = 108;
inline constexpr uint16_t kWatermarkTemplate = 120;
inline constexpr uint16_t kPosSettingsTemplate = 122;
inline constexpr uint16_t kAboutTemplate = 101;
inline constexpr uint16_t kPrinterSettingsTemplate = 104;

// Page procedures. Until the pages are built each one only records its window in the context.
INT_PTR CALLBACK PageSetupPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GraphicsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WatermarkPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PosSettingsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PrinterSettingsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The document sheet's pages in the order they are shown, and the device sheet's.
const std::array<SheetPage, 5>& documentPages();
const std::array<SheetPage, 2>& devicePages();

// Stores the document pages' working settings into the context when the sheet is applied.
void StorePageSettings(SheetContext& context);

}  // namespace vem
