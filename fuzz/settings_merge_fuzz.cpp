// Fuzzes the settings merge with records of any size and content, over any stored stock list.
//
// Input: one flag byte (bit 0: an installed paper follows as the next 112 bytes), two bytes of
// stock list length, the stock list, then the incoming record, all of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/settings_fuzz_support.h"
#include "settings/document_settings.h"
#include "settings/paper_stocks.h"

using namespace vem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static DeviceData device = fuzz::shippedPrinter();
    if (size < 3) return 0;
    test::MemoryPrinter printer = fuzz::inputPrinter();
    const uint8_t flags = data[0];
    std::size_t at = 1;
    if ((flags & 1) && size - at >= kPaperStockSize) {
        fuzz::putBinary(printer, kInstalledPaperValue, data + at, kPaperStockSize);
        at += kPaperStockSize;
    }
    if (size - at < 2) return 0;
    const std::size_t formsSize =
        std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    at += 2;
    fuzz::putBinary(printer, kStockListValue, data + at, formsSize);
    at += formsSize;

    // The record is handed over in a buffer of exactly its size, so any read past it is caught.
    const std::vector<uint8_t> incoming(data + at, data + size);
    Devmode target{};
    DeviceData copy = device;
    SetDefaultDevmode(copy, u"fuzz", target);
    PaperGeometry geometry;
    MergeDevmode(&printer, &copy, incoming, &target, &geometry);

    // And into a target of another size, as the settings conversion uses it.
    std::vector<uint8_t> small(incoming.size() % 400, 0);
    if (small.size() >= 72) {
        std::memcpy(small.data(), &target, 72);
    }
    AdaptDevmodeSize(incoming, small);
    return 0;
}
