// Decoding pictures from outside (PNG, JPEG, GIF, BMP, PNM) into 8-bit RGB, BGR or grey rows.
// Every file is treated as hostile: sizes are checked against the caller's limits before
// anything is allocated, all size arithmetic is checked, and a truncated or damaged file is
// refused as a whole, never handed back partly filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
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

// A picture read from its file a block of rows at a time, so that neither the file nor the whole
// picture is ever held: binary PNM pictures of byte samples (maximum value 255), whose rows need
// nothing beyond a change of layout. Such a file is known good once its header is read and its
// length covers the rows.
class PictureRows {
  public:
    // The picture's rows, or nothing for a file that is to be read whole instead: one of another
    // kind, or one that cannot be read this way (missing, damaged, too short, beyond the limits);
    // readPictureFile and decodePicture then say why.
    static std::unique_ptr<PictureRows> open(const std::filesystem::path& path,
                                             const PictureLimits& limits);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

    // Stores the next `count` rows, their columns [firstColumn, firstColumn + columns), in
    // `layout` at `out`, rows `stride` bytes apart. Fails when the file has come up short since
    // it was opened.
    Status read(uint32_t count, uint32_t firstColumn, uint32_t columns, PixelLayout layout,
                uint8_t* out, std::ptrdiff_t stride);
    Status skip(uint32_t count);

    ~PictureRows();

  private:
    PictureRows() = default;
    Status nextRow(const uint8_t*& row);

    struct Reader;
    std::unique_ptr<Reader> reader_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int channels_ = 1;
    uint32_t rowsLeft_ = 0;
    std::size_t rowBytes_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    std::size_t bufferSize_ = 0;
    std::size_t at_ = 0;   // the next unread byte of the buffer
    std::size_t end_ = 0;  // the end of what the buffer holds
};

// decodePicture of the file at `path`; a picture PictureRows reads is read a block at a time
// rather than from a whole copy of the file.
Status decodePictureFile(const std::filesystem::path& path, const PictureLimits& limits,
                         PixelLayout layout, DecodedPicture& picture);

}  // namespace vem::pictures
