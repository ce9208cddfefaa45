// Fuzzes a settings record read from a file (vemprint --devmode) on its whole way into the
// driver: padded as vemprint pads it, read for the custom paper of a long receipt, then handed to
// DrvEnablePDEV, which merges it over the printer's defaults and the device description.
//
// Input: the file, all of it. The record stays in a buffer of exactly the size vemprint gives it,
// so the driver reading past what it was handed is caught.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddi.h"
#include "render/ddi_entry.h"
#include "settings/devmode.h"
#include "tests/doubles/memory_printer.h"
#include "tools/vemprint/job_record.h"
#include "tools/vemprint/paper_length.h"

using namespace vem;

namespace {

test::MemoryPrinter& kaltoPrinter() {
    static test::MemoryPrinter printer = test::modelPrinter(u"fuzz", u"" VEM_FUZZ_DEVICE_DATA_U);
    return printer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // vemprint refuses empty and oversized files before it looks at them.
    if (size == 0 || size > print::kMaxRecordFileBytes) return 0;
    test::MemoryPrinter& printer = kaltoPrinter();
    std::vector<uint8_t> record = print::paddedRecord({data, size});

    // A long receipt on the continuous paper the model starts with: the record is read for its
    // settings and gets a custom paper laid in.
    const print::PageExtent page{576, 20000, 203};
    print::requestPaperLength(printer, record, u"fuzz", {&page, 1}, print::Fit::Width);

    GDIINFO gdiInfo{};
    DEVINFO devInfo{};
    HSURF patterns[6] = {};
    std::u16string deviceName = u"fuzz";
    DHPDEV pdev = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(record.data()), nullptr, 6, patterns,
                                sizeof gdiInfo, reinterpret_cast<ULONG*>(&gdiInfo), sizeof devInfo,
                                &devInfo, nullptr, deviceName.data(), printer.handle());
    if (pdev) DrvDisablePDEV(pdev);
    return 0;
}
