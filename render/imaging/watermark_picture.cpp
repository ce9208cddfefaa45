// Decoding of watermark pictures: the four formats the watermark accepts, within the watermark's
// limits. The formats are told apart by their signatures, so "as BMP, else by content" is one
// detection here.
#include <exception>
#include <new>

#include "pictures/picture.h"
#include "platform/files.h"
#include "render/imaging/watermark.h"

namespace vem {

namespace {

// The same limits go to both the file read and the decoder, so an oversized file is refused before
// it is decoded, and a header declaring too many pixels is refused before its pixels are.
constexpr pictures::PictureLimits kWatermarkLimits{kMaxWatermarkSide, kMaxWatermarkSide,
                                                   kMaxWatermarkPixels, kMaxWatermarkFileBytes};

// Only these four formats are accepted; any other format that detectFormat reports is refused
// before any decoding.
bool isWatermarkFormat(pictures::PictureFormat format) {
    using pictures::PictureFormat;
    return format == PictureFormat::Bmp || format == PictureFormat::Png ||
           format == PictureFormat::Jpeg || format == PictureFormat::Gif;
}

}  // namespace

Status decodeWatermarkPicture(std::span<const uint8_t> bytes, Picture& picture) {
    // The picture is cleared first, so every failure below leaves it empty, as the header
    // requires.
    picture = Picture{};
    if (!isWatermarkFormat(pictures::detectFormat(bytes))) {
        return Status::failure(platform::kErrorInvalidData, "decodeWatermarkPicture",
                               "not a BMP, PNG, JPEG or GIF picture");
    }
    pictures::DecodedPicture decoded;
    // Blue, green, red order is requested because Picture::bgr stores its samples in that order.
    Status status =
        pictures::decodePicture(bytes, kWatermarkLimits, pictures::PixelLayout::Bgr, decoded);
    if (!status.ok()) return status;
    // Within the limits both sides are below 2^31.
    picture.width = int32_t(decoded.width);
    picture.height = int32_t(decoded.height);
    picture.bgr = std::move(decoded.pixels);
    return {};
}

std::optional<Picture> decodeWatermarkPicture(std::span<const uint8_t> bytes) {
    Picture picture;
    // The status and its reason are dropped here; this form only tells whether decoding worked.
    if (!decodeWatermarkPicture(bytes, picture).ok()) return std::nullopt;
    return picture;
}

Status loadWatermarkPicture(std::u16string_view path, Picture& picture) {
    constexpr const char* place = "loadWatermarkPicture";
    // The picture is emptied before the path check, so even an empty path leaves no old picture
    // behind.
    picture = Picture{};
    if (path.empty()) {
        return Status::failure(platform::kErrorFileNotFound, place, "no file is named");
    }
    // Exceptions from reading, converting or decoding become statuses, so callers of this function
    // see no throw.
    try {
        std::vector<uint8_t> bytes;
        Status status =
            pictures::readPictureFile(platform::nativePath(path), kWatermarkLimits, bytes);
        if (!status.ok()) return status;
        return decodeWatermarkPicture(bytes, picture);
    } catch (const std::bad_alloc&) {
        return Status::failure(platform::kErrorNotEnoughMemory, place, "no memory");
    } catch (const std::exception&) {  // a path that cannot be converted
        return Status::failure(platform::kErrorInvalidData, place, "the path cannot be converted");
    }
}

std::optional<Picture> loadWatermarkPicture(std::u16string_view path) {
    Picture picture;
    // Like the decode overload, this form drops the failure status.
    if (!loadWatermarkPicture(path, picture).ok()) return std::nullopt;
    return picture;
}

}  // namespace vem
