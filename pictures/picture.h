// Decoding pictures from outside (PNG, JPEG, GIF, BMP, PNM) into 8-bit RGB, BGR or grey rows.
// Every file is treated as hostile: sizes are checked against the caller's limits before
// anything is allocated, all size arithmetic is checked, and a truncated or damaged file is
// refused as a whole, never handed back partly filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/status.h"

namespace vem::pictures {

// What a caller accepts. The file limit applies to the encoded bytes; the side and pixel limits
// to the size a header declares, checked before the pixels (or the decoder's own buffers) are
// allocated.
struct PictureLimits {
    uint32_t maxWidth = 0;
    uint32_t maxHeight = 0;
    uint64_t maxPixels = 0;
    uint64_t maxFileBytes = 0;
};

enum class PictureFormat : uint8_t { Unknown, Png, Jpeg, Gif, Bmp, Pnm };

// How the decoded pixels are laid out: 3 bytes (red, green, blue or blue, green, red) or one grey
// byte per pixel, rows packed from the top.
enum class PixelLayout : uint8_t { Rgb, Bgr, Grey };

struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct DecodedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    PixelLayout layout = PixelLayout::Rgb;
    std::vector<uint8_t> pixels;  // height rows of rowBytes()

    std::size_t rowBytes() const {
        return std::size_t(width) * (layout == PixelLayout::Grey ? 1 : 3);
    }
    const uint8_t* row(uint32_t y) const { return pixels.data() + y * rowBytes(); }
};

// The format by its signature; Unknown for anything else.
PictureFormat detectFormat(std::span<const uint8_t> bytes);

// Reads only as far as the picture's size and checks it against the limits. Fails for an unknown
// format, a damaged header or a size beyond the limits.
Status readPictureHeader(std::span<const uint8_t> bytes, const PictureLimits& limits,
                         PictureHeader& header);

// Decodes the first picture of the file (the first frame of a GIF). On failure `picture` is left
// empty and the status says why: "the picture is truncated", "the picture is damaged", "the
// picture is larger than ..." or "not a picture of a known format".
Status decodePicture(std::span<const uint8_t> bytes, const PictureLimits& limits,
                     PixelLayout layout, DecodedPicture& picture);

// The whole file, refused when it is larger than the limits allow.
Status readPictureFile(const std::filesystem::path& path, const PictureLimits& limits,
                       std::vector<uint8_t>& bytes);

}  // namespace vem::pictures
