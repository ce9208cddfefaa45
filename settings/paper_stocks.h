// Paper stocks over printer data: the stored list "FORMS", the paper installed in the printer
// ("InstalledForm"), and the paper a record falls back to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "settings/device_data.h"
#include "settings/paper_stock.h"

namespace vem {

namespace platform {
class Printer;
}

inline constexpr std::u16string_view kStockListValue = u"FORMS";
inline constexpr std::u16string_view kInstalledPaperValue = u"InstalledForm";

// The most entries a stock list may have. A stored list beyond it counts as unreadable; a model's
// papers beyond it are left out.
inline constexpr std::size_t kMaxStockEntries = 4096;

// The entries of "FORMS" (REG_BINARY; a remainder of less than one entry is ignored). Nothing when
// the value is missing, of another type, longer than kMaxStockEntries entries, or holds no entry.
std::optional<std::vector<PaperStock>> ReadStockList(platform::Printer& printer);

// Called with entries 1 to n - 1 and their positions, then with position n and no entry (the slot
// of the custom paper), and no more than `callLimit` times. An empty callback is not called.
// Returns n, the number of stored entries (0 when the list cannot be read).
using StockCallback = std::function<void(const PaperStock* entry, uint32_t position)>;
uint32_t EnumerateStocks(platform::Printer& printer, const StockCallback& callback,
                         uint32_t callLimit);

// The first stored entry named `name`, with stockNumber set to 256 + its position; nothing for an
// empty name or when the list cannot be read.
std::optional<PaperStock> FindStockByName(platform::Printer& printer, std::u16string_view name);

// "InstalledForm" into `paper`; succeeds only for a REG_BINARY value of exactly 112 bytes and
// leaves `paper` untouched otherwise.
bool ReadInstalledPaper(platform::Printer& printer, InstalledPaper& paper);
bool WriteInstalledPaper(platform::Printer& printer, const InstalledPaper& paper);

// A stock as the installed paper: its image area is the stock less its margins.
InstalledPaper installedPaperFromStock(const PaperStock& stock);

// Entry 0 of the device's stock list, or the built-in paper when there is no list.
InstalledPaper GetDefaultPaper(const DeviceData& data);

// Makes entry (number - 256) of the device's stock list the current paper; does nothing for a
// number outside the list.
void PaperFromStockNumber(const DeviceData& data, int32_t number, InstalledPaper& current);

}  // namespace vem
