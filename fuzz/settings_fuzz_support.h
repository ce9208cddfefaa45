// What the settings fuzz targets share: a printer whose data values come from the input, and the
// shipped model's device description.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "settings/device_data.h"
#include "settings/device_data_file.h"
#include "settings/paper_stocks.h"
#include "settings/printer_model.h"
#include "tests/doubles/memory_printer.h"

namespace vem::fuzz {

// A printer whose data values come from the input and that refuses every change, as the
// driver sees a printer it may only print on.
inline test::MemoryPrinter inputPrinter() {
    test::MemoryPrinter printer;
    printer.readOnly = true;
    return printer;
}

// Stores `size` bytes of the input as a binary printer data value.
inline void putBinary(test::MemoryPrinter& printer, std::u16string_view name, const uint8_t* bytes,
                      std::size_t size) {
    printer.put(name, platform::kRegBinary, std::vector<uint8_t>(bytes, bytes + size));
}

// The stored papers at the head of an input: one flag byte (bit 0: an installed paper follows as
// the next 112 bytes), two bytes of stock list length, the stock list. Stores them as the
// printer's "InstalledForm" and "FORMS" values and returns where the rest of the input starts;
// nothing when the input ends first.
inline std::optional<std::size_t> putStoredPapers(test::MemoryPrinter& printer, const uint8_t* data,
                                                  std::size_t size) {
    if (size < 3) return std::nullopt;
    std::size_t at = 1;
    if ((data[0] & 1) && size - at >= kPaperStockSize) {
        putBinary(printer, kInstalledPaperValue, data + at, kPaperStockSize);
        at += kPaperStockSize;
    }
    if (size - at < 2) return std::nullopt;
    const std::size_t formsSize =
        std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    at += 2;
    putBinary(printer, kStockListValue, data + at, formsSize);
    return at + formsSize;
}

// A 203-dpi raster printer header as the shipped data file has it.
inline DeviceDataFields rasterHeader() {
    DeviceDataFields f{};
    f.signature = kDeviceDataSignature;
    f.headerSize = kDeviceDataFileHeaderSize;
    f.deviceWidth = 80000;
    f.deviceLength = 8000000;
    f.deviceFlags = kDeviceRaster;
    f.vectorDpiX = 203;
    f.rasterDpiX = 203;
    f.maxScale = 1000;
    f.maxQuality = 4;
    return f;
}

inline DeviceData shippedPrinter() {
    uint8_t bytes[kDeviceDataFileHeaderSize] = {};
    const DeviceDataFields fields = rasterHeader();
    std::memcpy(bytes, &fields, sizeof fields);
    DeviceData data = *readDeviceDataHeader(bytes);
    ValidateDeviceData(data);
    LoadModel(nullptr, data, u"Kalto KTL-PR100");
    return data;
}

}  // namespace vem::fuzz
