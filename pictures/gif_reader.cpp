// GIF through giflib: the first frame on its logical screen. Transparent pixels and the screen
// outside the frame are white, as the paper is.
#include <gif_lib.h>

#include <cstring>

#include "pictures/picture_readers.h"

namespace vem::pictures {

namespace {

constexpr const char* kPlace = "readGif";
constexpr int kGraphicsControl = 0xF9;

struct GifInput {
    std::span<const uint8_t> bytes;
    std::size_t at = 0;
    bool truncated = false;
};

int readBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* in = static_cast<GifInput*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(std::max(length, 0), in->bytes.size() - in->at);
    if (n < std::size_t(std::max(length, 0))) in->truncated = true;
    std::memcpy(out, in->bytes.data() + in->at, n);
    in->at += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

Status failure(const GifInput& in, int error) {
    return in.truncated || error == D_GIF_ERR_READ_FAILED
               ? truncatedPicture(kPlace)
               : damagedPicture(kPlace, GifErrorString(error) ? GifErrorString(error) : "");
}

// Skips extension blocks up to the first image, noting the transparent index of the last
// graphics control block. False at the end of the file or on an error.
bool findFirstImage(GifFileType* gif, int& transparent) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type != EXTENSION_RECORD_TYPE) {
            gif->Error = D_GIF_ERR_NO_IMAG_DSCR;
            return false;
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
        if (code == kGraphicsControl && block && block[0] >= 4) {
            transparent = (block[1] & 1) ? block[4] : -1;
        }
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
        }
    }
}

// The rows of an interlaced frame come in four passes.
uint32_t interlacedRow(uint32_t i, uint32_t height) {
    static constexpr uint32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const uint32_t rows =
            height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (i < rows) return start[pass] + i * step[pass];
        i -= rows;
    }
    return 0;
}

Status readFrame(GifFileType* gif, const GifInput& in, int transparent, DecodedPicture& picture) {
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) return damagedPicture(kPlace, "no colour table");
    std::vector<GifPixelType> line;
    try {
        line.resize(std::size_t(d.Width));
    } catch (const std::bad_alloc&) {
        return noMemoryForPicture(kPlace);
    }
    for (uint32_t i = 0; i < uint32_t(d.Height); ++i) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return failure(in, gif->Error);
        const uint64_t y = uint64_t(d.Top) + (d.Interlace ? interlacedRow(i, d.Height) : i);
        if (y >= picture.height) continue;
        uint8_t* row = pixelRow(picture, uint32_t(y));
        for (uint32_t x = 0; x < uint32_t(d.Width) && uint64_t(d.Left) + x < picture.width; ++x) {
            const int index = line[x];
            if (index == transparent) continue;  // stays white
            const GifColorType c =
                index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
            putPixel(picture, row, uint32_t(d.Left + x), c.Red, c.Green, c.Blue);
        }
    }
    return {};
}

}  // namespace

Status readGif(std::span<const uint8_t> bytes, const ReadRequest& request,
               DecodedPicture& picture) {
    GifInput in{bytes};
    int error = 0;
    GifPtr gif(DGifOpen(&in, readBytes, &error));
    if (!gif) return failure(in, error);
    // The screen as given, or the frame's extent when the screen is left empty.
    const uint64_t screenWidth = uint64_t(std::max(gif->SWidth, 0));
    const uint64_t screenHeight = uint64_t(std::max(gif->SHeight, 0));
    if (screenWidth && screenHeight) {
        if (Status s = acceptSize(screenWidth, screenHeight, request, picture, kPlace); !s.ok()) {
            return s;
        }
    }
    int transparent = -1;
    if (!findFirstImage(gif.get(), transparent)) return failure(in, gif->Error);
    const GifImageDesc& d = gif->Image;
    // The frame is decoded whole even where it lies off the screen: hold it to the limits too.
    DecodedPicture frame;
    if (Status s = acceptSize(uint64_t(std::max(d.Width, 0)), uint64_t(std::max(d.Height, 0)),
                              request, frame, kPlace);
        !s.ok()) {
        return s;
    }
    if (!screenWidth || !screenHeight) {
        const uint64_t w = uint64_t(std::max(d.Left, 0)) + frame.width;
        const uint64_t h = uint64_t(std::max(d.Top, 0)) + frame.height;
        if (Status s = acceptSize(w, h, request, picture, kPlace); !s.ok()) return s;
    }
    if (request.headerOnly) return {};
    if (Status s = allocatePixels(request, picture, kPlace); !s.ok()) return s;
    return readFrame(gif.get(), in, transparent, picture);
}

}  // namespace vem::pictures
