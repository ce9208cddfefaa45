// Telling the kinds of document apart by their first bytes.
#include "tools/vemprint/page_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string_view>

#include "pictures/picture.h"

namespace vem::print {

namespace {

enum class Kind { Unknown, Pdf, Picture };

// PDF readers accept the header within the first kilobyte.
constexpr std::size_t kSniffBytes = 1024;

// A PDF header anywhere in the first kilobyte wins. The picture formats are only tried on the same
// bytes when no such header is found.
Kind kindOf(std::string_view head) {
    if (head.find("%PDF-") != std::string_view::npos) return Kind::Pdf;
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    return pictures::detectFormat(bytes) == pictures::PictureFormat::Unknown ? Kind::Unknown
                                                                             : Kind::Picture;
}

}  // namespace

std::unique_ptr<PageSource> openPageSource(const std::string& path, uint64_t& decodeBudget,
                                           std::string& error) {
    std::error_code ec;
    // The error_code form turns a failed status query into a message instead of an exception.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read " + path + ": " + (ec ? ec.message() : "no such file");
        return nullptr;
    }
    if (std::filesystem::is_directory(status)) {
        error = "cannot read " + path + ": it is a folder";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "cannot read " + path + ": it is not a plain file";
        return nullptr;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path + ": " + ec.message();
        return nullptr;
    }
    // An empty file is refused before any attempt to open it.
    if (size == 0) {
        error = path + " is empty";
        return nullptr;
    }
    // The limit is shown in MiB, rounded down.
    if (size > kMaxDocumentBytes) {
        error = path + " is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB";
        return nullptr;
    }
    std::string head(kSniffBytes, '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The head is cut to the bytes actually read, so a file shorter than 1024 bytes is sniffed on
    // its own length. A read error leaves a shorter head.
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    switch (kindOf(head)) {
        case Kind::Pdf:
            // Only pictures draw on the shared decode budget; a PDF is opened without it.
            return openPdf(path, error);
        case Kind::Picture:
            return openPicture(path, decodeBudget, error);
        default:
            // Files of any other kind are refused, naming the kinds that are accepted.
            error = path + " is neither a PDF nor a picture (PNG, BMP, JPEG, GIF, PNM)";
            return nullptr;
    }
}

}  // namespace vem::print
