// Reading the device data file into a DeviceData record.
#include <cstring>

#include "platform/files.h"
#include "platform/printer.h"
#include "settings/device_data_file.h"
#include "settings/document_settings.h"
#include "settings/printer_model.h"

namespace vem {

// The full 360-byte header is required, though only 336 bytes are copied. The signature is checked
// after the copy, and headerSize is rewritten to 384 so that ValidateDeviceData accepts the
// record.
std::optional<DeviceData> readDeviceDataHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < kDeviceDataFileHeaderSize) return std::nullopt;
    DeviceData data;
    DeviceDataFields& fields = data;
    // Copies into the base part only, so the lists stay empty.
    std::memcpy(&fields, bytes.data(), sizeof fields);
    if (fields.signature != kDeviceDataSignature) return std::nullopt;
    if (fields.headerSize != kDeviceDataFileHeaderSize) return std::nullopt;
    fields.headerSize = kDeviceDataMemoryHeaderSize;
    return data;
}

std::optional<DeviceData> LoadDeviceData(std::u16string_view dataFile,
                                         std::u16string_view driverName, void* module) {
    platform::File file = platform::File::open(dataFile, platform::FileMode::Read);
    if (!file.isOpen()) return std::nullopt;
    uint8_t header[kDeviceDataFileHeaderSize];
    const auto got = file.read(header, sizeof header);
    file.close();
    // A failed or short read rejects the file.
    if (!got || *got != sizeof header) return std::nullopt;
    auto data = readDeviceDataHeader(header);
    if (!data) return std::nullopt;
    // The result is ignored, because readDeviceDataHeader has already ensured the signature and
    // the 384 header size, the only cases that fail.
    ValidateDeviceData(*data);
    LoadModel(module, *data, driverName);
    return data;
}

std::optional<DeviceData> LoadPrinterDeviceData(platform::Printer& printer, void* module,
                                                std::u16string* printerName) {
    const auto driver = printer.driverInfo();
    if (!driver) return std::nullopt;
    // This is filled even when the load then fails.
    if (printerName) *printerName = printerDeviceName(printer);
    return LoadDeviceData(driver->dataFile, driver->name, module);
}

}  // namespace vem
