/*
 * Builds the records the settings tests share. The raster printer header is filled field by field,
 * copied into a zero-filled buffer of the stored header size, then parsed and validated the way a
 * file's header would be, and the model-completed printer starts from that record. The stock
 * helpers build selectable label stocks and pack a list as consecutive raw records, and TempDir
 * owns a randomly named folder for one test.
 */
#include "tests/settings/settings_fixture.h"

#include <cstring>
#include <random>
#include <string>

#include "settings/device_data_file.h"
#include "settings/printer_model.h"
#include "settings/text.h"

namespace vem::test {

DeviceDataFields rasterPrinterHeader() {
    DeviceDataFields f{};
    f.signature = kDeviceDataSignature;
    f.version = 0x0600;
    f.headerSize = kDeviceDataFileHeaderSize;
    // The 16 bytes are the 15 letters plus their terminator.
    std::memcpy(f.deviceName, "Thermal Printer", 16);
    f.deviceWidth = 80000;
    f.deviceLength = 1000000;
    f.deviceFlags = kDeviceRaster;
    f.vectorDpiX = f.vectorDpiY = 203;
    f.rasterDpiX = f.rasterDpiY = 203;
    f.ropLevel = 3;
    f.maxScale = 1000;
    f.maxPens = 2;
    f.maxCopies = 99;
    f.maxQuality = 4;
    f.halftonePatternSize = 5;
    f.languageDefault = kPrintLanguageEscPos;
    return f;
}

std::vector<uint8_t> headerBytes(const DeviceDataFields& fields) {
    // Bytes past sizeof fields stay zero up to the full header size.
    std::vector<uint8_t> bytes(kDeviceDataFileHeaderSize, 0);
    std::memcpy(bytes.data(), &fields, sizeof fields);
    return bytes;
}

DeviceData rasterPrinter() {
    // The header built above is expected to parse, so the result is used without a check.
    DeviceData data = *readDeviceDataHeader(headerBytes(rasterPrinterHeader()));
    ValidateDeviceData(data);
    return data;
}

DeviceData kaltoPrinter() {
    DeviceData data = rasterPrinter();
    LoadModel(nullptr, data, u"Kalto KTL-PR100");
    return data;
}

PaperStock makeStock(std::u16string_view name, int32_t width, int32_t length, int32_t margin) {
    PaperStock s{};
    copyText(s.name, name);
    s.width = width;
    s.length = length;
    s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = margin;
    s.stockFlags = kStockGapLabel | kStockDirectThermal | kStockSelectable;
    s.gapHeight = 3000;
    return s;
}

std::vector<uint8_t> stockListBytes(const std::vector<PaperStock>& stocks) {
    std::vector<uint8_t> bytes(stocks.size() * sizeof(PaperStock));
    // memcpy is skipped for an empty list, where data() may be null.
    if (!stocks.empty()) std::memcpy(bytes.data(), stocks.data(), bytes.size());
    return bytes;
}

TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("vem_settings_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace vem::test
