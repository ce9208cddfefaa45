// Reading the stored paper stock list "FORMS".
#include <cstring>

#include "platform/printer.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

std::optional<std::vector<PaperStock>> ReadStockList(platform::Printer& printer) {
    // 4096 entries × 112 bytes = 458752, the largest value readBinary is asked to accept.
    constexpr uint32_t kMaxBytes = kMaxStockEntries * kPaperStockSize;
    const auto bytes = platform::readBinary(printer, kStockListValue, kMaxBytes);
    if (!bytes) return std::nullopt;
    // A partial trailing entry is dropped: 250 bytes give 2 entries and 26 ignored bytes.
    const std::size_t count = bytes->size() / kPaperStockSize;
    if (count == 0) return std::nullopt;
    std::vector<PaperStock> list(count);
    std::memcpy(list.data(), bytes->data(), count * kPaperStockSize);
    return list;
}

uint32_t EnumerateStocks(platform::Printer& printer, const StockCallback& callback,
                         uint32_t callLimit) {
    const auto list = ReadStockList(printer);
    if (!list) return 0;
    const auto count = static_cast<uint32_t>(list->size());
    if (!callback) return count;
    // Position 0 is never passed. With 3 entries and callLimit 10 the calls are (entry 1, 1),
    // (entry 2, 2), (null, 3). With callLimit 2 the null call is not made.
    for (uint32_t position = 1; position <= count && position <= callLimit; ++position) {
        callback(position < count ? &(*list)[position] : nullptr, position);
    }
    return count;
}

std::optional<PaperStock> FindStockByName(platform::Printer& printer, std::u16string_view name) {
    if (name.empty()) return std::nullopt;
    const auto list = ReadStockList(printer);
    if (!list) return std::nullopt;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (textEquals((*list)[i].name, name)) {
            PaperStock found = (*list)[i];
            // The number comes from the position, not from the stored field.
            found.stockNumber = kFirstStockNumber + static_cast<int32_t>(i);
            return found;
        }
    }
    return std::nullopt;
}

}  // namespace vem
