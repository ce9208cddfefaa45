// writeStreamPreview: the bytes of a job or a capture file to a picture of its printed pages.
#include "decoders/stream_preview.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "decoders/hand_over_records.h"

namespace vem {

namespace {

std::size_t find(std::string_view text, std::string_view what) {
    const std::size_t at = text.find(what);
    return at == std::string_view::npos ? text.size() : at;
}

}  // namespace

std::optional<PrinterLanguage> sniffPrinterLanguage(std::span<const uint8_t> stream) {
    auto startsWith = [&](std::initializer_list<uint8_t> prefix) {
        return stream.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), stream.begin());
    };
    // ESC/POS jobs start with ESC @ and VML spooler streams with a reference; both carry binary
    // data that may hold any text, so they are told first.
    if (startsWith({0x1B, 0x40})) return PrinterLanguage::EscPos;
    if (startsWith({0x1D, 0x1D, 0x76, 0x76})) return PrinterLanguage::Vml;
    // Label languages may start with user command texts: the first command of the driver's own
    // tells. A TSPL setup and every page are text lines before any image data.
    const std::string_view text(reinterpret_cast<const char*>(stream.data()), stream.size());
    const std::size_t zpl = find(text, "^XA");
    const std::size_t tspl = std::min({find(text, "DIRECTION "), find(text, "SIZE "),
                                       find(text, "CLS\r\n"), find(text, "\r\nBITMAP ")});
    if (zpl < tspl) return PrinterLanguage::Zpl;
    if (tspl < zpl) return PrinterLanguage::Tspl;
    // A VML capture file holds the job record (ESC s) and the page records.
    if (startsWith({0x1B, 0x73}) || !vmlCaptureRecords(stream).empty()) return PrinterLanguage::Vml;
    return std::nullopt;
}

PreviewOutcome writeStreamPreview(const StreamPreview& request) {
    PreviewOutcome outcome;
    const auto language = request.language ? request.language : sniffPrinterLanguage(request.bytes);
    if (!language) {
        outcome.error = "the bytes are in no printer language the driver writes";
        return outcome;
    }
    HandOverRecords records;
    const uint8_t mark[] = {0x1D, 0x1D, 0x76, 0x76};
    if (*language == PrinterLanguage::Vml && request.bytes.size() >= 4 &&
        std::memcmp(request.bytes.data(), mark, 4) == 0) {
        records = readHandOverRecords(request.handOverFolder, request.jobId);
        if (!records.ok()) {
            outcome.error = records.error;
            return outcome;
        }
    }
    PrintedPages printed = printedPages(request.bytes, *language, records.records);
    if (!printed.ok()) {
        outcome.error = "the bytes cannot be read back: " + printed.error;
        return outcome;
    }
    const PreviewStrip strip(std::move(printed.pages));
    outcome.error = writePreviewPng(strip, request.out);
    if (outcome.ok()) outcome.pages = strip.pageCount();
    return outcome;
}

std::optional<std::vector<uint8_t>> readStreamFile(const std::filesystem::path& path,
                                                   std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + n > kMaxStreamFileBytes) {
            std::fclose(file);
            error = "cannot read " + path.string() + ": larger than " +
                    std::to_string(kMaxStreamFileBytes >> 20) + " MiB";
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    const int failure = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (failure != 0) {
        error = "cannot read " + path.string() + ": " + std::strerror(failure);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace vem
