// Fuzzes the stock list reader and the lookups over it: the input is the stored "FORMS" value; its
// first 112 bytes also serve as the installed paper and its first bytes as the names looked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/settings_fuzz_support.h"
#include "settings/paper_stocks.h"

using namespace vem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    test::MemoryPrinter printer = fuzz::inputPrinter();
    fuzz::putBinary(printer, kStockListValue, data, size);
    fuzz::putBinary(printer, kInstalledPaperValue, data, std::min(size, kPaperStockSize));

    const auto list = ReadStockList(printer);
    uint32_t calls = 0;
    EnumerateStocks(
        printer, [&](const PaperStock* entry, uint32_t) { calls += entry ? 1 : 0; }, size % 64);
    const std::u16string name(reinterpret_cast<const char16_t*>(data),
                              std::min<std::size_t>(size / 2, 40));
    FindStockByName(printer, name);
    InstalledPaper paper{};
    ReadInstalledPaper(printer, paper);

    DeviceData device{};
    if (list) device.stockList = *list;
    for (int32_t number : {255, 256, 257, 256 + static_cast<int32_t>(size / kPaperStockSize)}) {
        PaperFromStockNumber(device, number, paper);
    }
    GetDefaultPaper(device);
    return 0;
}
