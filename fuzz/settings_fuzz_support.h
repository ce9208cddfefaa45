// What the settings fuzz targets share: a printer whose data values come from the input, and the
// shipped model's device description.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "settings/device_data.h"
#include "settings/device_data_file.h"
#include "settings/printer_model.h"

namespace vem::fuzz {

// Printer data with the spooler's read semantics; everything else fails.
class DataPrinter final : public platform::Printer {
  public:
    void put(std::u16string_view name, uint32_t type, const uint8_t* bytes, std::size_t size) {
        values_[std::u16string(name)] = {type, std::vector<uint8_t>(bytes, bytes + size)};
    }
    uint32_t getData(std::u16string_view name, uint32_t* type, void* buffer, uint32_t size,
                     uint32_t* needed) override {
        const auto it = values_.find(std::u16string(name));
        if (it == values_.end()) return 2;  // ERROR_FILE_NOT_FOUND
        if (type) *type = it->second.first;
        const auto& bytes = it->second.second;
        if (needed) *needed = static_cast<uint32_t>(bytes.size());
        if (bytes.size() > size) return 234;  // ERROR_MORE_DATA
        if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
        return 0;
    }
    uint32_t setData(std::u16string_view, uint32_t, const void*, uint32_t) override { return 5; }
    uint32_t deleteData(std::u16string_view) override { return 5; }
    std::optional<platform::DriverInfo> driverInfo() override { return std::nullopt; }
    std::optional<platform::PrinterInfo> printerInfo() override { return std::nullopt; }
    uint32_t startDoc(std::u16string_view, std::u16string_view) override { return 0; }
    bool startPage() override { return false; }
    bool write(const void*, uint32_t, uint32_t*) override { return false; }
    bool endPage() override { return false; }
    bool endDoc() override { return false; }
    void* handle() const override { return nullptr; }

  private:
    std::map<std::u16string, std::pair<uint32_t, std::vector<uint8_t>>> values_;
};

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
