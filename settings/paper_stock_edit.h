// Changing the stored paper stocks from the interface library: choosing the current paper,
// adding, replacing and removing stocks in "FORMS", and writing a new printer's first list.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/device_data.h"
#include "settings/devmode.h"
#include "settings/paper_stock.h"

namespace vem {

namespace platform {
class Printer;
}

// Bit of the sheet flags that lets a sheet change settings; a failed write of the stock list takes
// it away, so the sheet goes read-only instead of showing changes that were not kept.
inline constexpr uint8_t kSheetMayChange = 0x1;

// The parts of a sheet's working record the stock operations read and change.
struct StockSheet {
    platform::Printer* printer;  // reads "FORMS"; none leaves the lookups empty
    // The printer's full name, for reopening it with the right to write; when empty the settings'
    // dmDeviceName (at most 31 characters) is used.
    std::u16string_view printerName;
    Devmode& settings;
    InstalledPaper& currentPaper;
    DeviceData& deviceData;
    uint8_t& sheetFlags;
};

// Makes the stock named by the current paper the settings' paper: paper number, size of the image
// area in 0.1 mm, form name and dmFields, and the current paper takes the stock's sizes. Then the
// current paper is stored as "InstalledForm" through the printer reopened with all access (nothing
// is written when it cannot be opened).
void SelectStock(StockSheet& sheet);

// Replaces the stored stock of the same name, or appends the entry. False when "FORMS" is missing
// or empty, when the list is full (kMaxStockEntries), or when the printer cannot be opened or the
// value written.
bool SaveStock(StockSheet& sheet, const PaperStock& entry);

// Removes the first stored stock of that name (a name not in the list rewrites the list as it
// is). False when "FORMS" cannot be read or the write fails; a failed write also clears
// kSheetMayChange.
bool DeleteStock(StockSheet& sheet, std::u16string_view name);

// Drops the device list's stocks below the model's minimum label size, then stores what is left
// as "FORMS" through `printer`. An empty list is success without a write. A failed write clears
// kSheetMayChange and reports failure; a successful one sets it.
bool WriteInitialStockList(StockSheet& sheet, platform::Printer& printer);

}  // namespace vem
