// A preview picture of the bytes a printer got, as the host tools make it: the language taken
// from the bytes when not given, a VML job's page records from its hand-over folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decoders/preview.h"

namespace vem {

// The language a stream is written in, from the commands the driver starts its jobs and pages
// with; nothing when the bytes show none of them.
std::optional<PrinterLanguage> sniffPrinterLanguage(std::span<const uint8_t> stream);

struct StreamPreview {
    std::span<const uint8_t> bytes;
    std::optional<PrinterLanguage> language;  // nothing: sniffed from the bytes
    std::filesystem::path handOverFolder;     // for a VML spooler stream
    std::optional<uint32_t> jobId;            // its job; nothing: the last job stored there
    std::string out;                          // the PNG file to write
};

struct PreviewOutcome {
    std::size_t pages = 0;  // drawn in the picture
    std::string error;      // empty when the picture was written

    bool ok() const { return error.empty(); }
};

PreviewOutcome writeStreamPreview(const StreamPreview& request);

// Printer bytes of a file are read whole up to this size.
inline constexpr std::size_t kMaxStreamFileBytes = std::size_t{1} << 30;

// The bytes of a spool or capture file; nothing, with `error` saying why ("cannot read F: No
// such file or directory"), when it cannot be read or is larger than kMaxStreamFileBytes.
std::optional<std::vector<uint8_t>> readStreamFile(const std::filesystem::path& path,
                                                   std::string& error);

}  // namespace vem
