// Choosing the reader by signature, and the checks and failures all readers share.
#include <new>
#include <string_view>

#include "pictures/picture_readers.h"
#include "platform/files.h"

namespace vem::pictures {

namespace {

constexpr const char* kPlace = "decodePicture";

// Compares each character of the signature as a byte; input shorter than the signature never
// matches.
bool startsWith(std::span<const uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char m, uint8_t b) { return uint8_t(m) == b; });
}

using Reader = Status (*)(std::span<const uint8_t>, const ReadRequest&, DecodedPicture&);

// On Windows, PNG, JPEG and GIF go to the system codec reader; elsewhere each goes to its own
// reader. Unknown formats get no reader.
Reader readerFor(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp:
            return readBmp;
        case PictureFormat::Pnm:
            return readPnm;
#ifdef _WIN32
        case PictureFormat::Png:
        case PictureFormat::Jpeg:
        case PictureFormat::Gif:
            return readWithSystemCodec;
#else
        case PictureFormat::Png:
            return readPng;
        case PictureFormat::Jpeg:
            return readJpeg;
        case PictureFormat::Gif:
            return readGif;
#endif
        default:
            return nullptr;
    }
}

Status read(std::span<const uint8_t> bytes, const ReadRequest& request, DecodedPicture& picture) {
    // The picture is reset before anything is read, so every return leaves it empty or freshly
    // filled.
    picture = DecodedPicture{};
    picture.layout = request.layout;
    // The file size limit is checked before the format is looked at.
    if (bytes.size() > request.limits.maxFileBytes) {
        return Status::failure(platform::kErrorInvalidData, kPlace, "the file is too large",
                               std::to_string(bytes.size()) + " bytes");
    }
    const Reader reader = readerFor(detectFormat(bytes));
    if (reader == nullptr) {
        return Status::failure(platform::kErrorInvalidData, kPlace,
                               "not a picture of a known format (PNG, JPEG, GIF, BMP, PNM)");
    }
    Status status = reader(bytes, request, picture);
    if (!status.ok()) {
        // A failing reader may have set sizes or pixels already; these are dropped.
        picture = DecodedPicture{};
        picture.layout = request.layout;
    }
    return status;
}

}  // namespace

PictureFormat detectFormat(std::span<const uint8_t> bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
    if (startsWith(bytes, "\xff\xd8\xff")) return PictureFormat::Jpeg;
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return PictureFormat::Gif;
    if (startsWith(bytes, "BM")) return PictureFormat::Bmp;
    // Any 'P' followed by a digit from 1 to 6 counts as PNM, whatever bytes come next.
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6') {
        return PictureFormat::Pnm;
    }
    return PictureFormat::Unknown;
}

Status readPictureHeader(std::span<const uint8_t> bytes, const PictureLimits& limits,
                         PictureHeader& header) {
    DecodedPicture picture;
    // A header-only read in RGB layout, so no pixels are allocated.
    Status status = read(bytes, {limits, PixelLayout::Rgb, true}, picture);
    // The header is cleared first and is filled only on success.
    header = {};
    if (status.ok()) header = {detectFormat(bytes), picture.width, picture.height};
    return status;
}

Status decodePicture(std::span<const uint8_t> bytes, const PictureLimits& limits,
                     PixelLayout layout, DecodedPicture& picture) {
    Status status = read(bytes, {limits, layout, false}, picture);
    // A reader that stops early without saying so would hand back white rows as a picture.
    if (status.ok() && picture.pixels.size() != std::size_t(picture.height) * picture.rowBytes()) {
        picture = DecodedPicture{};
        return damagedPicture(kPlace, "no pixels");
    }
    return status;
}

Status readPictureFile(const std::filesystem::path& path, const PictureLimits& limits,
                       std::vector<uint8_t>& bytes) {
    constexpr const char* place = "readPictureFile";
    bytes.clear();
    try {
        platform::File f = platform::File::openNative(path, platform::FileMode::Read);
        if (!f.isOpen()) {
            return Status::failure(platform::kErrorFileNotFound, place, "cannot open the file");
        }
        // Reads 64 KiB at a time. An empty file succeeds with no bytes.
        uint8_t chunk[65536];
        for (;;) {
            const auto n = f.read(chunk, sizeof chunk);
            if (!n) return Status::failure(platform::kErrorInvalidData, place, "read error");
            if (*n == 0) return {};
            // The limit is checked before each append, so the buffer never grows past it.
            if (bytes.size() + *n > limits.maxFileBytes) {
                bytes.clear();
                return Status::failure(
                    platform::kErrorInvalidData, place, "the file is too large",
                    "more than " + std::to_string(limits.maxFileBytes >> 20) + " MiB");
            }
            bytes.insert(bytes.end(), chunk, chunk + *n);
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return noMemoryForPicture(place);
    }
}

Status truncatedPicture(const char* place) {
    // These helpers report the error kErrorInvalidData; only the out-of-memory failure reports
    // kErrorNotEnoughMemory.
    return Status::failure(platform::kErrorInvalidData, place, "the picture is truncated");
}

Status damagedPicture(const char* place, std::string detail) {
    return Status::failure(platform::kErrorInvalidData, place, "the picture is damaged",
                           std::move(detail));
}

Status unsupportedPicture(const char* place, std::string detail) {
    return Status::failure(platform::kErrorInvalidData, place, "the picture is of a kind not read",
                           std::move(detail));
}

Status noMemoryForPicture(const char* place) {
    return Status::failure(platform::kErrorNotEnoughMemory, place, "no memory for the picture");
}

Status acceptSize(uint64_t width, uint64_t height, const ReadRequest& request,
                  DecodedPicture& picture, const char* place) {
    const PictureLimits& l = request.limits;
    // A zero side counts as damaged, not too large. The picture's sides are set only once both
    // checks pass.
    if (width == 0 || height == 0) return damagedPicture(place, "no pixels");
    // Both sides are below 2^32 once they pass the side limits, so the product cannot overflow.
    if (width > l.maxWidth || height > l.maxHeight || width * height > l.maxPixels) {
        return Status::failure(platform::kErrorInvalidData, place, "the picture is too large",
                               std::to_string(width) + " x " + std::to_string(height) +
                                   " pixels; pictures of up to " + std::to_string(l.maxPixels) +
                                   " pixels and " + std::to_string(l.maxWidth) +
                                   " pixels a side are read");
    }
    picture.width = uint32_t(width);
    picture.height = uint32_t(height);
    return {};
}

Status allocatePixels(const ReadRequest& request, DecodedPicture& picture, const char* place) {
    // The layout is set here as well, so a reader that reset the picture still allocates for the
    // requested layout.
    picture.layout = request.layout;
    // Within the limits width x height x 3 is far below 2^64; the check guards the narrowing on
    // 32-bit targets.
    const uint64_t bytes =
        uint64_t(picture.width) * picture.height * (request.layout == PixelLayout::Grey ? 1u : 3u);
    if (bytes > PTRDIFF_MAX) return noMemoryForPicture(place);
    try {
        // Pixels start white (255), so whatever a reader leaves unwritten shows as paper.
        picture.pixels.assign(std::size_t(bytes), 255);
    } catch (const std::bad_alloc&) {
        return noMemoryForPicture(place);
    }
    return {};
}

}  // namespace vem::pictures
