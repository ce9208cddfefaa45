// PNG through libpng: every colour type and depth, interlaced or not; transparency is laid over
// white paper and 16-bit samples are scaled to 8 bits with rounding.
//
// libpng reports errors by longjmp. Only the two small functions that call setjmp run libpng's
// reading; they hold no objects with destructors, and everything that allocates in C++ happens
// between them, so no destructor is ever skipped.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "pictures/picture_readers.h"

namespace vem::pictures {

namespace {

constexpr const char* kPlace = "readPng";

// Text, profile and other ancillary chunks are not needed; keep what libpng may hold for them
// small.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t(8) << 20;
constexpr png_uint_32 kMaxCachedChunks = 128;

struct PngInput {
    std::span<const uint8_t> bytes;
    std::size_t at = 0;
    bool truncated = false;
    char message[128] = {};
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > in->bytes.size() - in->at) {
        in->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, in->bytes.data() + in->at, length);
    in->at += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    std::strncpy(in->message, message, sizeof in->message - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct PngFormat {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool transparent = false;
};

bool readInfo(png_structp png, png_infop info, PngFormat& f) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    f.width = png_get_image_width(png, info);
    f.height = png_get_image_height(png, info);
    f.bitDepth = png_get_bit_depth(png, info);
    f.colourType = png_get_color_type(png, info);
    f.transparent =
        (f.colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    return true;
}

// Asks libpng for 8-bit rows in the picture's layout; false when libpng objects.
bool setTransforms(png_structp png, png_infop info, const PngFormat& f, PixelLayout layout,
                   png_size_t& rowBytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_expand(png);
    png_set_scale_16(png);
    if (f.transparent) {
        png_color_16 white{};
        white.red = white.green = white.blue = white.gray = f.bitDepth == 16 ? 65535 : 255;
        png_set_background_fixed(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, PNG_FP_1);
    }
    if (layout != PixelLayout::Grey && !(f.colourType & PNG_COLOR_MASK_COLOR)) {
        png_set_gray_to_rgb(png);
    }
    if (layout == PixelLayout::Bgr) png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

Status failure(const PngInput& in) {
    return in.truncated ? truncatedPicture(kPlace) : damagedPicture(kPlace, in.message);
}

class PngReader {
  public:
    explicit PngReader(PngInput& in)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, onError, onWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_;
    png_infop info_;
};

// Rows of a colour picture asked for in grey: libpng would convert in linear light, which gives
// other greys than every other reader; the picture is read in colour and converted here instead.
Status readColourAsGrey(std::span<const uint8_t> bytes, const ReadRequest& request,
                        DecodedPicture& picture) {
    DecodedPicture colour;
    if (Status s = readPng(bytes, {request.limits, PixelLayout::Rgb, false}, colour); !s.ok()) {
        return s;
    }
    picture.width = colour.width;
    picture.height = colour.height;
    if (Status s = allocatePixels(request, picture, kPlace); !s.ok()) return s;
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* rgb = colour.row(y);
        uint8_t* row = pixelRow(picture, y);
        for (uint32_t x = 0; x < picture.width; ++x, rgb += 3) {
            putPixel(picture, row, x, rgb[0], rgb[1], rgb[2]);
        }
    }
    return {};
}

}  // namespace

Status readPng(std::span<const uint8_t> bytes, const ReadRequest& request,
               DecodedPicture& picture) {
    PngInput in{bytes};
    PngReader reader(in);
    if (!reader.png() || !reader.info()) return noMemoryForPicture(kPlace);
    png_structp png = reader.png();
    png_set_read_fn(png, &in, readBytes);
    // The size is checked against the caller's limits below, before anything is allocated for the
    // rows; libpng's own limit would only refuse the same pictures with a vaguer message.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxCachedChunks);

    PngFormat f;
    if (!readInfo(png, reader.info(), f)) return failure(in);
    if (Status s = acceptSize(f.width, f.height, request, picture, kPlace); !s.ok()) return s;
    if (request.headerOnly) return {};
    if (request.layout == PixelLayout::Grey && (f.colourType & PNG_COLOR_MASK_COLOR)) {
        return readColourAsGrey(bytes, request, picture);
    }
    png_size_t rowBytes = 0;
    if (!setTransforms(png, reader.info(), f, request.layout, rowBytes)) return failure(in);
    picture.layout = request.layout;
    if (rowBytes != picture.rowBytes()) return damagedPicture(kPlace, "unexpected row layout");
    if (Status s = allocatePixels(request, picture, kPlace); !s.ok()) return s;
    std::vector<png_bytep> rows;
    try {
        rows.resize(picture.height);
    } catch (const std::bad_alloc&) {
        return noMemoryForPicture(kPlace);
    }
    for (uint32_t y = 0; y < picture.height; ++y) rows[y] = pixelRow(picture, y);
    if (!readRows(png, rows.data())) return failure(in);
    return {};
}

}  // namespace vem::pictures
