// The settings record a job hands to the driver: the printer's default record (or a file's), with
// the --set changes laid in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "settings/device_data.h"
#include "settings/record_fields.h"

namespace vem::print {

// The largest --devmode file read; a record's own sizes can never describe more than 2 x 65535.
inline constexpr std::size_t kMaxRecordFileBytes = 1u << 20;

// A record that really holds dmSize + dmDriverExtra bytes: the given bytes, zero-padded to that
// size and to the header the driver reads first. Bytes beyond both sizes are kept.
std::vector<uint8_t> paddedRecord(std::span<const uint8_t> bytes);

// The bytes of a record file; nothing, with `error` set, when it cannot be read, is empty or is
// larger than kMaxRecordFileBytes.
std::optional<std::vector<uint8_t>> readRecordFile(const std::string& path, std::string& error);

// The printer's stored default record; when it has none, the default record of its model as the
// interface library builds it (the template only when the device data cannot be read).
std::vector<uint8_t> defaultRecord(platform::Printer& printer);
// The same from the printer's device description read already (nullptr when it cannot be read).
std::vector<uint8_t> defaultRecord(platform::Printer& printer, const DeviceData* data);

// Applies the changes in order; false, with `error` set, at the first that does not fit.
bool applyChanges(std::vector<uint8_t>& record, std::span<const FieldChange> changes,
                  std::string& error);

}  // namespace vem::print
