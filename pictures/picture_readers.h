// The readers behind decodePicture, one per format, and what they share: the size check, the
// pixel allocation, the failures and the conversion of decoded rows into the asked layout.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pictures/picture.h"

namespace vem::pictures {

struct ReadRequest {
    const PictureLimits& limits;
    PixelLayout layout;
    bool headerOnly;  // stop once the size is known and checked
};

// Each reader fills picture.width and picture.height once the header is read and checked, and
// the pixels unless the request is for the header only. `bytes` carries the format's signature.
Status readPng(std::span<const uint8_t> bytes, const ReadRequest& request, DecodedPicture& picture);
Status readJpeg(std::span<const uint8_t> bytes, const ReadRequest& request,
                DecodedPicture& picture);
Status readGif(std::span<const uint8_t> bytes, const ReadRequest& request, DecodedPicture& picture);
Status readBmp(std::span<const uint8_t> bytes, const ReadRequest& request, DecodedPicture& picture);
Status readPnm(std::span<const uint8_t> bytes, const ReadRequest& request, DecodedPicture& picture);
// What a PNM header says about the samples after it.
struct PnmKind {
    bool text = false;
    int channels = 1;     // 1 or 3
    bool bitmap = false;  // P1, P4: no maximum value, 1 is black
};
struct PnmLayout {
    PnmKind kind;
    uint32_t maxValue = 1;
    std::size_t samplesAt = 0;  // where the samples start in the file
    uint64_t rowBytes = 0;      // of a binary row; 0 for the text formats
};
// Reads and checks the header of a PNM file (readPnm's first step); `bytes` may be only the
// beginning of the file, which then reads as truncated when the header runs past it.
Status readPnmHeader(std::span<const uint8_t> bytes, const ReadRequest& request,
                     DecodedPicture& picture, PnmLayout& layout);

// `count` pixels of byte samples (0..255), grey (1 channel) or red, green, blue (3), stored in
// `layout` at `out`.
void convertBytes(const uint8_t* in, int channels, uint32_t count, PixelLayout layout,
                  uint8_t* out);

#ifdef _WIN32
// PNG, JPEG and GIF through the system's imaging component, after checkContainer.
Status readWithSystemCodec(std::span<const uint8_t> bytes, const ReadRequest& request,
                           DecodedPicture& picture);
// Walks a PNG, JPEG or GIF file's structure without decoding: refuses sizes beyond the limits
// (recording the accepted size in `picture`) and files that end early.
Status checkContainer(std::span<const uint8_t> bytes, const ReadRequest& request,
                      DecodedPicture& picture);
#endif

// The failures every reader reports; `place` names the reader ("readPng").
Status truncatedPicture(const char* place);
Status damagedPicture(const char* place, std::string detail = {});
Status unsupportedPicture(const char* place, std::string detail);
Status noMemoryForPicture(const char* place);

// Checks a declared size against the limits and records it in the picture.
Status acceptSize(uint64_t width, uint64_t height, const ReadRequest& request,
                  DecodedPicture& picture, const char* place);

// Allocates the pixels of the accepted size in the asked layout, all white.
Status allocatePixels(const ReadRequest& request, DecodedPicture& picture, const char* place);

inline uint8_t* pixelRow(DecodedPicture& picture, uint32_t y) {
    return picture.pixels.data() + y * picture.rowBytes();
}

// ITU-R BT.601 luma, as JPEG and PNG readers derive grey.
inline uint8_t luma(uint8_t r, uint8_t g, uint8_t b) {
    return uint8_t((r * 299u + g * 587u + b * 114u + 500u) / 1000u);
}

// Stores one pixel given as red, green, blue in the picture's layout.
inline void putPixel(DecodedPicture& picture, uint8_t* row, uint32_t x, uint8_t r, uint8_t g,
                     uint8_t b) {
    switch (picture.layout) {
        case PixelLayout::Rgb:
            row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
            break;
        case PixelLayout::Bgr:
            row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
            break;
        case PixelLayout::Grey:
            row[x] = luma(r, g, b);
            break;
    }
}

inline void putGrey(DecodedPicture& picture, uint8_t* row, uint32_t x, uint8_t v) {
    if (picture.layout == PixelLayout::Grey) {
        row[x] = v;
    } else {
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
    }
}

// A sample of 0..maxValue scaled to 0..255, rounded to the nearest.
inline uint8_t scaleSample(uint32_t value, uint32_t maxValue) {
    return uint8_t((uint64_t(value) * 255u + maxValue / 2) / maxValue);
}

}  // namespace vem::pictures
