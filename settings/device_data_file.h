// The device data file (vemrend6.dat): reading it into a DeviceData record, repairing the record,
// and completing it from the model database.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/device_data.h"

namespace vem {

namespace platform {
class Printer;
}

// Takes over the first 360 bytes of a device data file: nothing unless there are at least 360
// bytes, the signature is "Vmra" and headerSize is 360. Bytes 0 to 335 become the record,
// headerSize becomes 384 and the lists stay empty. The `extraSize` bytes that may follow the header
// are never read, so the record keeps no room for them. Neither validated nor completed.
std::optional<DeviceData> readDeviceDataHeader(std::span<const uint8_t> bytes);

// Reads the file, validates the record and completes it from the model database of `module` (the
// calling library; ignored on Linux) for the driver name "<vendor> <model>". Nothing when the file
// cannot be opened, is shorter than its header, or has a wrong signature or header size. The
// caller owns the record and its lists.
std::optional<DeviceData> LoadDeviceData(std::u16string_view dataFile,
                                         std::u16string_view driverName, void* module = nullptr);

// The same for a printer: its driver registration names the data file and the driver. When
// `printerName` is given it receives the printer's name, cut to the 31 characters a settings
// record can hold.
std::optional<DeviceData> LoadPrinterDeviceData(platform::Printer& printer, void* module,
                                                std::u16string* printerName = nullptr);

// Repairs a record in place: sizes, resolutions, limits, roll size, colour description, halftone
// pattern size and lists. False, with nothing changed, only for a wrong signature or a headerSize
// other than 384.
bool ValidateDeviceData(DeviceData& data);

}  // namespace vem
