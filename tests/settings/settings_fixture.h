// Shared fixtures for the settings tests: device records, stock lists and raw settings records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "settings/device_data.h"
#include "settings/devmode.h"
#include "settings/paper_stock.h"

namespace vem::test {

// The stored header of a plain 203-dpi raster printer, 80 x 1000 mm, no margins, as a file holds
// it (headerSize 360).
DeviceDataFields rasterPrinterHeader();
std::vector<uint8_t> headerBytes(const DeviceDataFields& fields);

// A validated record of that printer, not completed from the model database.
DeviceData rasterPrinter();

// The same printer completed as "Kalto KTL-PR100" from the shipped model database.
DeviceData kaltoPrinter();

// A selectable stock of the given size with the given margins on every side.
PaperStock makeStock(std::u16string_view name, int32_t width, int32_t length, int32_t margin = 0);
std::vector<uint8_t> stockListBytes(const std::vector<PaperStock>& stocks);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

template <typename Record>
std::vector<uint8_t> bytesOfRecord(const Record& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

}  // namespace vem::test
