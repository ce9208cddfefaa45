// SheetContext: the interface library's working record for one printer, built by every entry
// point (briefly) and by each property sheet (from its start to its end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/printer.h"
#include "settings/device_data.h"
#include "settings/devmode.h"
#include "settings/document_settings.h"
#include "settings/paper_stock.h"
#include "settings/paper_stock_edit.h"
#include "settings/printer_properties.h"
#include "ui/interface_types.h"

namespace vem {

// sheetFlags bits.
inline constexpr uint8_t kSheetDocument = 0x2;  // kSheetMayChange (0x1) is the other

// LoadSheetContext flags.
inline constexpr uint32_t kLoadShortUse = 0x1;
inline constexpr uint32_t kLoadHelpFile = 0x2;
inline constexpr uint32_t kLoadCommonSheet = 0x4;

struct SheetContext {
    // The caller's printer, reached through a wrapper that leaves its handle open.
    std::unique_ptr<platform::Printer> printer;
    std::u16string printerName;  // whole, where dmDeviceName holds at most 31 characters
    std::u16string helpFile;
    DeviceData deviceData;  // stock list replaced by "FORMS" when that value has entries
    OPTITEM optionItem{};
    uint16_t optionItemCount = 0;
    uint8_t sheetFlags = 0;
    MergeResult mergeResult = 0;
    Devmode settings{};
    InstalledPaper currentPaper{};
    PrinterProperties properties{};
    HANDLE sheetHandle = nullptr;
    std::unique_ptr<COMPROPSHEETUI> commonSheet;  // only in contexts built for a sheet
    std::u16string callerName;                    // what commonSheet's caller name points to
    uintptr_t previewGraphics = 0;                // the drawing library's token while it runs
    HWND pageSetupWindow = nullptr;
    HWND graphicsWindow = nullptr;
    HWND posWindow = nullptr;
    HWND spareWindow = nullptr;
    // The caller's record (not owned), as many bytes as it declares.
    std::span<const uint8_t> inputSettings;
    // The record to fill on apply (not owned) and the bytes it has room for; empty without one.
    std::span<uint8_t> outputSettings;
};

// What the stock operations work on.
StockSheet stockSheetOf(SheetContext& context);

// Every settings record holds at least its sizes: the bytes up to and including dmDriverExtra.
inline constexpr std::size_t kRecordSizesEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(uint16_t);

// The bytes a settings record from outside declares (dmSize + dmDriverExtra); empty for none.
std::span<const uint8_t> declaredRecord(const void* record);

// Builds the context for `printer` (which it takes over; its handle stays the caller's), with the
// caller's record merged in when given. Nothing when the device data cannot be loaded; then
// `messageId`, when given, receives the text id for "Memory allocation failed.".
std::unique_ptr<SheetContext> LoadSheetContext(std::unique_ptr<platform::Printer> printer,
                                               std::span<const uint8_t> input, uint32_t* messageId,
                                               uint32_t flags);

// Releases everything the context owns, and the context.
void ReleaseSheetContext(std::unique_ptr<SheetContext> context);

// Writes the settings into `output` in the layout of the caller's record `input` (all 2968 bytes
// without one). Never writes past `output`. True when anything was copied.
bool CopySettingsOut(const Devmode& settings, std::span<const uint8_t> input,
                     std::span<uint8_t> output);

}  // namespace vem
