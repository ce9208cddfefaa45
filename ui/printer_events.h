// Storing a printer's paper stock list when the printer is created or its driver upgraded.
#pragma once

#include <cstdint>
#include <string_view>

namespace vem {

inline constexpr int32_t kPrinterEventInitialize = 3;

// A printer event: only the initialisation is handled, and it reports success even when the
// printer or its context cannot be reached, so the printer's creation goes on.
bool PrinterEvent(std::u16string_view printerName, int32_t event);

// A driver upgrade of the named printer (levels 1 and 2 carry only the name we use). False, with
// ERROR_INVALID_DATA, for another level or no information; false when the printer cannot be
// reached.
bool UpgradePrinter(uint32_t level, const char16_t* printerName, bool hasInfo);

}  // namespace vem
