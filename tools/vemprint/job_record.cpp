// Building the job's settings record from the printer's default or a file, and the --set changes.
#include "tools/vemprint/job_record.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "settings/device_data_file.h"
#include "settings/devmode.h"
#include "settings/document_settings.h"

namespace vem::print {

namespace {

// The header the driver reads before it trusts the record's sizes (up to dmFields).
constexpr std::size_t kDriverHeaderBytes = offsetof(DEVMODEW, dmFields);
static_assert(kDriverHeaderBytes <= kRecordHeaderBytes);

std::size_t declaredSize(std::span<const uint8_t> bytes) {
    if (bytes.size() < kDriverHeaderBytes) return 0;
    uint16_t publicSize = 0, privateSize = 0;
    std::memcpy(&publicSize, bytes.data() + offsetof(DEVMODEW, dmSize), 2);
    std::memcpy(&privateSize, bytes.data() + offsetof(DEVMODEW, dmDriverExtra), 2);
    return std::size_t(publicSize) + privateSize;
}

}  // namespace

std::vector<uint8_t> paddedRecord(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> record(std::max(bytes.size(), kRecordHeaderBytes), 0);
    std::copy(bytes.begin(), bytes.end(), record.begin());
    // The sizes as the driver will read them: a file that ends inside dmSize or dmDriverExtra
    // still claims a record of dmSize bytes once its header is padded, and the driver reads that
    // much.
    record.resize(std::max(record.size(), declaredSize(record)), 0);
    return record;
}

std::optional<std::vector<uint8_t>> readRecordFile(const std::string& path, std::string& error) {
    auto bytes = platform::readWholeFile(path, kMaxRecordFileBytes);
    if (!bytes) {
        error = "cannot read the settings record " + path +
                " (missing, unreadable or larger than " + std::to_string(kMaxRecordFileBytes) +
                " bytes)";
        return std::nullopt;
    }
    if (bytes->empty()) {
        error = "the settings record " + path + " is empty";
        return std::nullopt;
    }
    return paddedRecord(*bytes);
}

std::vector<uint8_t> defaultRecord(platform::Printer& printer) {
    const auto info = printer.printerInfo();
    if (info && !info->devmode.empty()) return paddedRecord(info->devmode);
    const auto data = LoadPrinterDeviceData(printer, nullptr);
    return defaultRecord(printer, data ? &*data : nullptr);
}

std::vector<uint8_t> defaultRecord(platform::Printer& printer, const DeviceData* data) {
    const auto info = printer.printerInfo();
    if (info && !info->devmode.empty()) return paddedRecord(info->devmode);
    // What the interface library would give an application: the model's defaults. The bare
    // template would override them (its private part is valid), printing VML with no paper saving
    // on every printer.
    Devmode record = devmodeTemplate();
    if (data) {
        DeviceData device = *data;  // building settings adjusts the description it is given
        record = BuildInterfaceSettings(printer, device, {});
    }
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

bool applyChanges(std::vector<uint8_t>& record, std::span<const FieldChange> changes,
                  std::string& error) {
    return std::all_of(changes.begin(), changes.end(),
                       [&](const FieldChange& c) { return applyFieldChange(record, c, error); });
}

}  // namespace vem::print
