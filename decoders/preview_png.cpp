// writePreviewPng: the strip as a small palette PNG, written row by row.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "decoders/preview.h"

namespace vem {

namespace {

// Table, paper edge, paper and ink, indexed by PreviewColour.
constexpr png_color kPalette[] = {
    {0x8C, 0x88, 0x80},  // a grey table, so the paper's edge shows
    {0xCF, 0xC8, 0xB8},  // the edge of the paper
    {0xFB, 0xF7, 0xEC},  // thermal paper: a warm off-white
    {0x00, 0x00, 0x00},  // the printed dots
};

void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Everything between setjmp and the last libpng call lives in here, with no object that needs
// its destructor run, so a longjmp out of libpng leaves nothing behind.
bool encode(std::FILE* file, const PreviewStrip& strip, std::vector<PreviewColour>& line,
            std::string& error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error.empty()) error = "out of memory";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(strip.width()),
                 static_cast<png_uint_32>(strip.height()), 2, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, kPalette, 4);
    png_write_info(png, info);
    png_set_packing(png);  // one byte a pixel in, four pixels a byte in the file
    static_assert(sizeof(PreviewColour) == 1);
    for (std::size_t y = 0; y < strip.height(); ++y) {
        strip.row(y, line);
        png_write_row(png, reinterpret_cast<png_const_bytep>(line.data()));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string writePreviewPng(const PreviewStrip& strip, const std::string& path) {
    if (strip.pageCount() == 0) return "the bytes hold no printed page";
    if (strip.height() > kMaxPreviewRows) {
        return "the pages are " + std::to_string(strip.height()) + " rows long, more than the " +
               std::to_string(kMaxPreviewRows) + " a preview shows";
    }
    std::vector<PreviewColour> line(strip.width());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    std::string error;
    bool written = encode(file, strip, line, error);
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = std::strerror(errno);
    }
    if (written) return {};
    std::error_code ec;
    std::filesystem::remove(path, ec);  // half a picture would only mislead
    return "cannot write " + path + ": " + error;
}

}  // namespace vem
