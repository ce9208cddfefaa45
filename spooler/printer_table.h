// Printers of the host print system: their records, the default printer.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "spooler/store.h"

namespace vem::platform::host {

// The largest default settings record a printer keeps.
inline constexpr std::size_t kMaxDevmodeBytes = 65536;

struct PrinterRecord {
    int64_t id = 0;
    PrinterInfo info;
    bool isDefault = false;
};

// Adds a printer. Its driver must be registered; the print processor defaults to "winprint"
// and the data type to "RAW".
Status insertPrinter(Store& store, const PrinterInfo& printer);

// The printer of that name (compared without regard to ASCII case), or the one with that id;
// nothing in `record` when there is none.
Status findPrinter(Store& store, std::u16string_view name, std::optional<PrinterRecord>& record);
Status findPrinter(Store& store, int64_t id, std::optional<PrinterRecord>& record);

// Every printer, in the order they were added.
Status listPrinters(Store& store, std::vector<PrinterRecord>& printers);

// Removes a printer with its data and its jobs, and deletes the spool files those jobs left.
Status removePrinter(Store& store, std::u16string_view name);

// Sets the attribute bits `set` and clears `clear` of the printer's attributes.
Status changePrinterAttributes(Store& store, std::u16string_view name, uint32_t set,
                               uint32_t clear);

// Stores the printer's default settings record (at most kMaxDevmodeBytes bytes).
Status storeDefaultSettings(Store& store, int64_t printerId, std::span<const uint8_t> record);

// Makes the printer the only default one.
Status makeDefaultPrinter(Store& store, std::u16string_view name);

}  // namespace vem::platform::host
