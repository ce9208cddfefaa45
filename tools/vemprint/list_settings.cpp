// The settings table of --list-settings.
#include "tools/vemprint/list_settings.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"
#include "settings/device_data_file.h"
#include "settings/field_info.h"
#include "spooler/host_printer.h"
#include "tools/vemprint/job_settings.h"

namespace vem::print {

namespace {

std::string padded(std::string text, std::size_t width) {
    // Always at least one space after the text. A 40-character value in the 34-wide VALUE column
    // comes out 41 wide, so the later columns shift but never run together.
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

std::string currentValue(const FieldInfo& info, std::span<const uint8_t> record) {
    // Text fields are shown quoted and numbers bare, and "-" marks a field the record is too short
    // to hold.
    const RecordField* field = findRecordField(info.name);
    if (field->type == FieldType::Text) {
        const auto text = readFieldText(record, *field);
        return text ? "\"" + platform::toAnsi(*text) + "\"" : "-";
    }
    const auto number = readFieldNumber(record, *field);
    if (!number) return "-";
    // 24 bytes hold "0x" and 16 hex digits, or a sign and 19 decimal digits, plus the terminator.
    char digits[24];
    std::snprintf(digits, sizeof digits, info.bitSet ? "0x%llx" : "%lld",
                  static_cast<long long>(*number));
    std::string text = digits;
    // A number with a name gets it appended, e.g. "2 NAME". Bit sets are printed in hex, so their
    // flags can be read off.
    if (const std::string name = valueName(info, *number); !name.empty()) {
        text += " " + name;
    }
    return text;
}

}  // namespace

std::string settingsTable(const Devmode& settings, const DeviceData& data) {
    constexpr std::size_t kName = 22, kValue = 34, kUnit = 11, kRange = 24;
    // The driver's settings structure is read as a raw record, so the same field readers serve it
    // and job records.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&settings);
    const std::span<const uint8_t> record(bytes, sizeof settings);
    std::string table = padded("FIELD", kName) + padded("VALUE", kValue) + padded("UNIT", kUnit) +
                        padded("RANGE", kRange) + "MEANING\n";
    for (const FieldInfo& info : fieldInfos()) {
        std::string meaning(info.meaning);
        std::string range = rangeText(info, printerRange(info, data));
        // A field set elsewhere shows its current value, but range "-" and a note saying it is not
        // set by a job.
        if (!info.setElsewhere.empty()) {
            meaning += " [not set by a job: " + std::string(info.setElsewhere) + "]";
            range = "-";
        }
        table += padded(std::string(info.name), kName) +
                 padded(currentValue(info, record), kValue) +
                 padded(std::string(unitName(info.unit)), kUnit) + padded(range, kRange) + meaning +
                 "\n";
        // An extra indented line lists the value names, except for fields marked namedOnly.
        if (!info.values.empty() && !info.namedOnly) {
            table += std::string(kName, ' ') + "values: " + valueNamesText(info) + "\n";
        }
    }
    return table;
}

JobOutcome listSettings(const PrintOptions& options, const std::filesystem::path& root,
                        std::FILE* out) {
    std::u16string name;
    platform::host::Status status =
        platform::host::nameFromUtf8(options.printer, "the printer name", name);
    if (!status.ok()) return {kExitFailure, status.message(), {}};
    auto printer = platform::host::openHostPrinter(root, name, status);
    if (!printer) return {kExitFailure, status.message(), {}};
    // A snapshot of the store is begun before the device data and the settings are read from the
    // printer.
    if (status = printer->store().beginSnapshot(); !status.ok()) {
        return {kExitFailure, status.message(), {}};
    }
    // The device description is parsed once and shared by buildJobSettings and driverSettings.
    const auto data = LoadPrinterDeviceData(*printer, nullptr);
    const DeviceData* device = data ? &*data : nullptr;
    JobSettings job;
    std::string error;
    if (int s = buildJobSettings(*printer, device, options, job, error); s != kExitOk) {
        return {s, error, {}};
    }
    const auto settings = driverSettings(*printer, device, job.record);
    // A job could be built without a description, but the table needs its ranges and the driver's
    // settings, so listing fails here.
    if (!data || !settings) {
        return {
            kExitFailure, "the device description of " + options.printer + " cannot be read", {}};
    }
    sayNotes(job.notes);
    if (const std::string problem = watermarkProblem(*settings); !problem.empty()) {
        sayNotes({&problem, 1});
    }
    std::fprintf(out,
                 "Settings of a job on %s (lengths in the unit shown; --set takes names, "
                 "and lengths in mm, cm, in, pt or dots):\n%s",
                 options.printer.c_str(), settingsTable(*settings, *data).c_str());
    // Output written to `out` is only known to have arrived once the flush succeeds.
    if (std::fflush(out) != 0) return {kExitFailure, "cannot write the settings out", {}};
    return {kExitOk, {}, {}};
}

}  // namespace vem::print
