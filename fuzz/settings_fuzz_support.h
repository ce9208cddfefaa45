// What the settings fuzz targets share: a printer whose data values come from the input, and the
// shipped model's device description.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "settings/device_data.h"
#include "settings/device_data_file.h"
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
