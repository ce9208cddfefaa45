// Decoding of watermark pictures with stb_image, limited to the four formats the watermark
// accepts and to pictures of a bounded size. The formats are told apart by their signatures, so
// "as BMP, else by content" is one detection here.
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/files.h"
#include "render/imaging/watermark.h"

namespace {

// The decoder sizes some buffers from lengths in the file before it has read the data they
// describe (a PNG data chunk may claim 2 GB in a 100-byte file). Every allocation it makes goes
// through these, which refuse anything larger than twice the biggest buffer a picture within the
// limits needs (a 16-bit RGBA PNG at the pixel limit inflates to 256 MB and a row byte each).
constexpr std::size_t kMaxDecoderAllocation = std::size_t(512) << 20;

void* boundedMalloc(std::size_t size) {
    return size > kMaxDecoderAllocation ? nullptr : std::malloc(size);
}

void* boundedRealloc(void* p, std::size_t size) {
    return size > kMaxDecoderAllocation ? nullptr : std::realloc(p, size);
}

}  // namespace

#define STBI_MALLOC(size) boundedMalloc(size)
#define STBI_REALLOC(p, size) boundedRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
// A second guard inside the decoder, for dimensions it meets past the header we check.
#define STBI_MAX_DIMENSIONS (1 << 16)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace vem {

namespace {

bool withinLimits(int64_t width, int64_t height) {
    return width > 0 && height > 0 &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxWatermarkPixels;
}

uint32_t le16(std::span<const uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}
uint32_t le32(std::span<const uint8_t> b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}

// The decoder reads past the end of a BMP as zeros, so a cut-off file would come out with black
// rows. Uncompressed BMPs whose rows end beyond the file are refused here. Called only for
// pictures within the pixel limit, which keeps the arithmetic small.
bool truncatedBitmap(std::span<const uint8_t> b) {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return false;
    if (b.size() < 30) return true;
    const uint32_t headerSize = le32(b, 14);
    int64_t width, height, bitsPerPixel;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = le16(b, 18);
        height = le16(b, 20);
        bitsPerPixel = le16(b, 24);
    } else {
        if (b.size() < 34) return true;
        width = static_cast<int32_t>(le32(b, 18));
        height = std::abs(int64_t{static_cast<int32_t>(le32(b, 22))});
        bitsPerPixel = le16(b, 28);
        compression = le32(b, 30);
    }
    if ((compression != 0 && compression != 3) || width <= 0 || height <= 0) return false;
    const int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    const int64_t needed =
        int64_t{le32(b, 10)} + rowBytes * (height - 1) + (width * bitsPerPixel + 7) / 8;
    return static_cast<int64_t>(b.size()) < needed;
}

}  // namespace

std::optional<Picture> decodeWatermarkPicture(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxWatermarkFileBytes) return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    // The header alone first: a picture declaring too many pixels is refused before the
    // decoder allocates anything for it. (A top-down BMP reports a negative height here.)
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) ||
        !withinLimits(width, std::abs(int64_t{height})) || truncatedBitmap(bytes)) {
        return std::nullopt;
    }
    stbi_uc* rgb = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 3);
    if (rgb == nullptr) return std::nullopt;
    std::optional<Picture> picture;
    if (withinLimits(width, height)) {
        try {
            Picture p;
            p.width = width;
            p.height = height;
            p.bgr.resize(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            for (std::size_t i = 0; i < p.bgr.size(); i += 3) {
                p.bgr[i] = rgb[i + 2];
                p.bgr[i + 1] = rgb[i + 1];
                p.bgr[i + 2] = rgb[i];
            }
            picture = std::move(p);
        } catch (const std::bad_alloc&) {
        }
    }
    stbi_image_free(rgb);
    return picture;
}

std::optional<Picture> loadWatermarkPicture(std::u16string_view path) {
    if (path.empty()) return std::nullopt;
    try {
        const auto bytes =
            platform::readWholeFile(platform::nativePath(path), kMaxWatermarkFileBytes);
        if (!bytes) return std::nullopt;
        return decodeWatermarkPicture(*bytes);
    } catch (const std::exception&) {  // a path that cannot be converted, or no memory
        return std::nullopt;
    }
}

}  // namespace vem
