// Fuzzes the settings merge with records of any size and content, over any stored stock list.
//
// Input: the stored papers (fuzz::putStoredPapers), then the incoming record, all of it.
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
    test::MemoryPrinter printer = fuzz::inputPrinter();
    const auto at = fuzz::putStoredPapers(printer, data, size);
    if (!at) return 0;

    // The record is handed over in a buffer of exactly its size, so any read past it is caught.
    const std::vector<uint8_t> incoming(data + *at, data + size);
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
