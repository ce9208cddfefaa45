// JPEG through libjpeg-turbo: baseline and progressive, grey, YCbCr and (Adobe) CMYK.
//
// libjpeg would carry on over missing or corrupt data with a warning and hand back grey rows; here
// those warnings end the decoding. Errors leave by longjmp from the error manager, only out of
// the small functions that call setjmp, which hold no objects with destructors.
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first, and jerror.h needs jpeglib.h.
#include <jerror.h>
#include <jpeglib.h>

#include "pictures/picture_readers.h"

namespace vem::pictures {

namespace {

constexpr const char* kPlace = "readJpeg";

// A progressive file can ask for thousands of tiny scans, each a pass over the whole picture.
// Real encoders write about ten.
constexpr int kMaxScans = 500;

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so the library's pointer is ours too
    std::jmp_buf exit;
    bool truncated = false;
    char message[JMSG_LENGTH_MAX] = {};
};

JpegErrors& errorsOf(j_common_ptr cinfo) {
    return *reinterpret_cast<JpegErrors*>(cinfo->err);
}

[[noreturn]] void leave(j_common_ptr cinfo) {
    JpegErrors& e = errorsOf(cinfo);
    if (e.message[0] == 0) (*cinfo->err->format_message)(cinfo, e.message);
    std::longjmp(e.exit, 1);
}

void onError(j_common_ptr cinfo) {
    leave(cinfo);
}

// Warnings that mean rows would be made up rather than decoded.
bool lossOfData(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            return true;
        default:
            return false;
    }
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0 || !lossOfData(cinfo->err->msg_code)) return;  // trace, harmless warning
    errorsOf(cinfo).truncated = cinfo->err->msg_code == JWRN_JPEG_EOF;
    leave(cinfo);
}

void onProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        std::snprintf(errorsOf(cinfo).message, JMSG_LENGTH_MAX, "more than %d scans", kMaxScans);
        leave(cinfo);
    }
}

bool readHeader(jpeg_decompress_struct& cinfo, JpegErrors& errors, std::span<const uint8_t> bytes) {
    if (setjmp(errors.exit)) return false;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    return true;
}

bool isCmyk(const jpeg_decompress_struct& cinfo) {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

bool start(jpeg_decompress_struct& cinfo, JpegErrors& errors, J_COLOR_SPACE space) {
    if (setjmp(errors.exit)) return false;
    cinfo.out_color_space = space;
    jpeg_start_decompress(&cinfo);
    return true;
}

// Adobe writes CMYK inverted (255 = no ink), which makes each channel times K the RGB value.
void cmykRow(const uint8_t* cmyk, DecodedPicture& picture, uint8_t* row) {
    for (uint32_t x = 0; x < picture.width; ++x, cmyk += 4) {
        const unsigned k = cmyk[3];
        putPixel(picture, row, x, uint8_t(cmyk[0] * k / 255), uint8_t(cmyk[1] * k / 255),
                 uint8_t(cmyk[2] * k / 255));
    }
}

// Rows straight into the picture, or through `cmyk` (4 bytes a pixel) when given.
bool readRows(jpeg_decompress_struct& cinfo, JpegErrors& errors, DecodedPicture& picture,
              uint8_t* cmyk) {
    if (setjmp(errors.exit)) return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        const uint32_t y = cinfo.output_scanline;
        JSAMPROW row = cmyk ? cmyk : pixelRow(picture, y);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            std::snprintf(errors.message, JMSG_LENGTH_MAX, "no rows");
            return false;
        }
        if (cmyk) cmykRow(cmyk, picture, pixelRow(picture, y));
    }
    return true;
}

class JpegDecoder {
  public:
    JpegDecoder() {
        cinfo.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = onError;
        errors.manager.emit_message = onMessage;
        progress.progress_monitor = onProgress;
    }
    ~JpegDecoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool create() {
        if (setjmp(errors.exit)) return false;
        jpeg_create_decompress(&cinfo);
        created = true;
        cinfo.progress = &progress;
        return true;
    }

    Status failure() const {
        return errors.truncated ? truncatedPicture(kPlace) : damagedPicture(kPlace, errors.message);
    }

    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
};

J_COLOR_SPACE outputSpace(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Bgr:
            return JCS_EXT_BGR;
        case PixelLayout::Grey:
            return JCS_GRAYSCALE;
        default:
            return JCS_RGB;
    }
}

}  // namespace

Status readJpeg(std::span<const uint8_t> bytes, const ReadRequest& request,
                DecodedPicture& picture) {
    JpegDecoder d;
    if (!d.create()) return noMemoryForPicture(kPlace);
    if (!readHeader(d.cinfo, d.errors, bytes)) return d.failure();
    const Status size =
        acceptSize(d.cinfo.image_width, d.cinfo.image_height, request, picture, kPlace);
    if (!size.ok() || request.headerOnly) return size;

    const bool cmyk = isCmyk(d.cinfo);
    if (!start(d.cinfo, d.errors, cmyk ? JCS_CMYK : outputSpace(request.layout))) {
        return d.failure();
    }
    if (Status s = allocatePixels(request, picture, kPlace); !s.ok()) return s;
    std::vector<uint8_t> cmykRowBytes;
    try {
        if (cmyk) cmykRowBytes.resize(4 * std::size_t(picture.width));
    } catch (const std::bad_alloc&) {
        return noMemoryForPicture(kPlace);
    }
    if (d.cinfo.output_width != picture.width || d.cinfo.output_height != picture.height ||
        d.cinfo.output_components != (cmyk                                  ? 4
                                      : request.layout == PixelLayout::Grey ? 1
                                                                            : 3)) {
        return damagedPicture(kPlace, "unexpected output layout");
    }
    if (!readRows(d.cinfo, d.errors, picture, cmyk ? cmykRowBytes.data() : nullptr)) {
        return d.failure();
    }
    return {};
}

}  // namespace vem::pictures
