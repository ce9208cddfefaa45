// Fuzzes the interface library's entry points with settings records of any size and content, the
// way applications hand them over: the settings conversion in every mode, the job check, the copy
// of the settings into the caller's record, and the paper names.
//
// Input: one flag byte (bit 0: an installed paper follows as the next 112 bytes; bits 4 to 7: the
// characters of the job check's text buffer), two bytes of stock list length, the stock list,
// then the record. The record is handed over in a buffer of exactly the size it declares (its
// bytes from the input, zeros where the input ends first), so any read or write past it is
// caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/settings_fuzz_support.h"
#include "platform/errors.h"
#include "platform/printer.h"
#include "settings/devmode.h"
#include "settings/paper_stocks.h"
#include "ui/device_capabilities.h"
#include "ui/interface_types.h"
#include "ui/sheet_context.h"

using namespace vem;

namespace {

std::vector<uint8_t> declaredRecordOf(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> header(kRecordSizesEnd, 0);
    std::memcpy(header.data(), data, std::min(size, kRecordSizesEnd));
    uint16_t publicSize = 0;
    uint16_t extra = 0;
    std::memcpy(&publicSize, header.data() + 68, 2);
    std::memcpy(&extra, header.data() + 70, 2);
    // Every record holds at least its sizes.
    std::vector<uint8_t> record(
        std::max<std::size_t>(kRecordSizesEnd, std::size_t{publicSize} + extra), 0);
    std::memcpy(record.data(), header.data(), kRecordSizesEnd);
    std::memcpy(record.data(), data, std::min(size, record.size()));
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A printer of the model whose data values come from the input and which takes no changes.
    test::MemoryPrinter printer = test::modelPrinter(u"fuzz", u"" VEM_FUZZ_DEVICE_DATA_U);
    const auto at = fuzz::putStoredPapers(printer, data, size);
    if (!at) return 0;
    const uint8_t flags = data[0];

    std::vector<uint8_t> record = declaredRecordOf(data + *at, size - *at);
    auto* dm = reinterpret_cast<::DEVMODEW*>(record.data());

    // Conversions into a current record, the older layout and a record of the input's size.
    for (DWORD mode : {DWORD{CDM_CONVERT}, DWORD{CDM_CONVERT351}}) {
        std::vector<uint8_t> out(kDevmodeSize);
        std::memcpy(out.data(), &devmodeTemplate(), kDevmodeSize);
        LONG given = static_cast<LONG>(out.size());
        DrvConvertDevMode(nullptr, dm, reinterpret_cast<::DEVMODEW*>(out.data()), &given, mode);
    }
    std::vector<uint8_t> same = record;
    LONG sameSize = static_cast<LONG>(same.size());
    DrvConvertDevMode(nullptr, dm, reinterpret_cast<::DEVMODEW*>(same.data()), &sameSize,
                      CDM_CONVERT);

    // The job check, with a text buffer of 0 to 15 characters.
    std::vector<char16_t> text(flags >> 4);
    DEVQUERYPRINT_INFO query{};
    query.cbSize = sizeof query;
    query.hPrinter = printer.handle();
    query.pDevMode = dm;
    query.pszErrorStr = text.empty() ? nullptr : reinterpret_cast<LPWSTR>(text.data());
    query.cchErrorStr = static_cast<DWORD>(text.size());
    DevQueryPrintEx(&query);

    // The settings copied out in the caller's layout, into a buffer as large as the caller's.
    std::vector<uint8_t> out(record.size(), 0);
    std::memcpy(out.data(), record.data(), kRecordSizesEnd);
    CopySettingsOut(devmodeTemplate(), record, out);

    // Paper names for the settings, into a buffer as large as the count asks for.
    const DWORD count =
        DrvDeviceCapabilities(printer.handle(), nullptr, capability::kPaperNames, nullptr, dm);
    if (count != kCapabilityFailed && count <= kMaxStockEntries + 1) {
        std::vector<char16_t> names(std::size_t{count} * kNameSlotChars);
        DrvDeviceCapabilities(printer.handle(), nullptr, capability::kPaperNames, names.data(), dm);
    }
    return 0;
}
