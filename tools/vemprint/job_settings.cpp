// Building a job's settings record from the printer, the options and the record file.
#include "tools/vemprint/job_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "platform/text.h"
#include "render/imaging/watermark.h"
#include "settings/device_data_file.h"
#include "settings/document_settings.h"
#include "settings/field_info.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "tools/vemprint/job_record.h"
#include "tools/vemprint/paper_option.h"

namespace vem::print {

namespace {

namespace fs = std::filesystem;

// Why a file cannot be opened, in the system's words.
std::string openReason(const fs::path& path) {
    // errno is cleared so that the text below can only come from this fopen failing. When the file
    // opens after all, the system knows of no reason, so a plain phrase stands in for one.
    errno = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return "it cannot be opened";
    }
    return std::strerror(errno);
}

// The length of the paper the printer reports as loaded. When that cannot be read, the default
// paper of the model's device description is used instead, so the call always yields a length.
int32_t currentPaperLength(platform::Printer& printer, const DeviceData& data) {
    InstalledPaper paper{};
    if (!ReadInstalledPaper(printer, paper)) paper = GetDefaultPaper(data);
    return paper.length;
}

}  // namespace

// The order matters: the base record comes first (a record file replaces the printer's default
// whole), then --paper, then --set. A --set change to a field that --paper also wrote therefore
// wins. `settings` is cleared first, so nothing from an earlier call survives, even on failure.
int buildJobSettings(platform::Printer& printer, const DeviceData* data,
                     const PrintOptions& options, JobSettings& settings, std::string& error) {
    settings = JobSettings{};
    if (options.devmodeFile) {
        auto bytes = readRecordFile(*options.devmodeFile, error);
        if (!bytes) return kExitFailure;
        settings.record = std::move(*bytes);
    } else {
        settings.record = defaultRecord(printer, data);
    }
    settings.notes = options.notes;
    if (options.paper) {
        if (!data) {
            error = "--paper: the printer's device description cannot be read";
            return kExitFailure;
        }
        // A stock list that cannot be read counts as empty rather than as a failure.
        const auto stocks = ReadStockList(printer).value_or(std::vector<PaperStock>{});
        if (!applyPaper(*options.paper, stocks, *data, currentPaperLength(printer, *data),
                        settings.record, settings.lengthFree, error)) {
            return kExitUsage;
        }
    }
    // The changes are copied because resolveForPrinter rewrites each one for this printer, while
    // `options` stays const.
    std::vector<FieldChange> changes = options.changes;
    for (FieldChange& change : changes) {
        std::string note;
        // Without a device description the driver refuses the job itself, but a length in dots
        // cannot be known.
        if (data ? !resolveForPrinter(change, *data, data->rasterDpiX, error, note)
                 : change.inDots) {
            // With a description, resolveForPrinter has already set `error`. Without one, only a
            // length in dots fails; the other changes pass on unresolved.
            if (!data) error = "--set: dots need the printer's resolution, which is unknown";
            return kExitUsage;
        }
        // Notes are kept in the order of the changes, after any the options brought.
        if (!note.empty()) settings.notes.push_back(std::move(note));
    }
    // applyChanges stops at the first change that does not fit, leaving the earlier ones applied.
    return applyChanges(settings.record, changes, error) ? kExitOk : kExitFailure;
}

std::optional<Devmode> driverSettings(platform::Printer& printer, const DeviceData* data,
                                      std::span<const uint8_t> record) {
    // The record is read as the driver would read it for this printer's device name. Without a
    // description there is nothing to build from.
    if (!data) return std::nullopt;
    DeviceData device = *data;  // building settings adjusts the description it is given
    return BuildDocumentSettings(printer, device, printerDeviceName(printer), record);
}

std::string watermarkProblem(const Devmode& settings) {
    // Only a record whose option flags turn the watermark on is checked. An empty path is reported
    // without trying to load anything.
    if (!(settings.priv.optionFlags & kOptionWatermark)) return {};
    const std::u16string_view path = textView(settings.priv.watermarkPath);
    if (path.empty()) return "the watermark is on, but no file is named (watermarkPath)";
    Picture picture;
    const Status status = loadWatermarkPicture(path, picture);
    if (status.ok()) return {};
    // The loader's message is the default reason. It is replaced by "it is a folder" for a
    // directory, and, when the loader reports file-not-found, by what the system says on opening
    // the file itself.
    std::string reason = status.message();
    const fs::path native = platform::nativePath(path);
    // The error_code form returns false for a missing path instead of throwing.
    if (std::error_code ec; fs::is_directory(native, ec)) {
        reason = "it is a folder";
    } else if (status.code() == platform::kErrorFileNotFound) {
        reason = openReason(native);
    }
    return "the watermark " + platform::toAnsi(path) + " could not be read: " + reason;
}

std::string languageHint(std::span<const uint8_t> record) {
    const FieldInfo* info = findFieldInfo("languageIndex");
    // Both lookups of "languageIndex" are dereferenced unchecked, so that field must be in both
    // tables. A record too short to hold the field gives no hint.
    const auto language = readFieldNumber(record, *findRecordField("languageIndex"));
    if (!language || (*language >= info->min && *language <= info->max)) return {};
    return " (languageIndex " + std::to_string(*language) +
           " is no printer language the driver writes: " + valueNamesText(*info) + ")";
}

void sayNotes(std::span<const std::string> notes) {
    // Each note gets its own line on standard error with the same prefix as the tool's other
    // messages.
    for (const std::string& note : notes) std::fprintf(stderr, "vemprint: %s\n", note.c_str());
}

}  // namespace vem::print
