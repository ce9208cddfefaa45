/*
 * Turns one raster page, given as a CUPS page header and then its lines, into a one-page grey PNG
 * file through libpng. start checks the header, allocates one row buffer, opens the file and
 * writes the PNG header. writeLine copies each line, inverts it when the source uses 1 for ink,
 * and writes it as a row. finish checks that every declared line arrived and ends the PNG. The
 * calls must come as start, then writeLine once per header line, then finish; close releases the
 * PNG structs, the file and the row on every finish path, on a new start and in the destructor.
 */
#include "printerapp/raster_picture.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace vem::printerapp {

namespace {

// Pages larger than this are refused rather than allocated: 4 inches at 600 dpi wide, 1 m long.
constexpr unsigned kMaxWidth = 2400;
constexpr unsigned kMaxHeight = 24000;

}  // namespace

RasterPicture::~RasterPicture() {
    close();
}

void RasterPicture::close() {
    // The info struct is handed over only when it was created, since start can fail after
    // png_create_write_struct but before png_create_info_struct.
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    png_ = nullptr;
    info_ = nullptr;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::free(row_);
    row_ = nullptr;
}

bool RasterPicture::start(const cups_page_header2_t& h, const std::filesystem::path& file,
                          std::string& error) {
    // Closing first lets one object be started again: the previous page's file and PNG state are
    // released, and the counters are reset for the new page.
    close();
    failed_ = false;
    lines_ = 0;
    header_ = h;
    if (h.cupsWidth == 0 || h.cupsHeight == 0 || h.cupsWidth > kMaxWidth ||
        h.cupsHeight > kMaxHeight) {
        error = "a page of " + std::to_string(h.cupsWidth) + " x " + std::to_string(h.cupsHeight) +
                " pixels is out of range";
        return false;
    }
    const bool black = h.cupsBitsPerPixel == 1 && h.cupsBitsPerColor == 1;
    const bool grey = h.cupsBitsPerPixel == 8 && h.cupsBitsPerColor == 8;
    if (!black && !grey) {
        error = std::to_string(h.cupsBitsPerPixel) + " bits per pixel are not supported";
        return false;
    }
    // For example, a width of 203 at 1 bit gives (203 + 7) / 8 = 26 bytes, and at 8 bits it gives
    // 203. The product is computed in 64 bits so it cannot overflow.
    const uint64_t lineBytes = (uint64_t{h.cupsWidth} * h.cupsBitsPerPixel + 7) / 8;
    if (h.cupsBytesPerLine != lineBytes) {
        error = "the page's bytes per line (" + std::to_string(h.cupsBytesPerLine) +
                ") do not match its width";
        return false;
    }
    // Device black (1 = ink) and the black colour space are the inverse of PNG's grey.
    inverted_ = black || h.cupsColorSpace == CUPS_CSPACE_K;
    row_ = static_cast<unsigned char*>(std::malloc(h.cupsBytesPerLine));
    file_ = std::fopen(file.c_str(), "wb");
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
    // A partly built state is left as it is, and close releases it on the next start or in the
    // destructor.
    if (!row_ || !file_ || !info_) {
        error = "cannot write " + file.string();
        return false;
    }
    // libpng jumps back here on an error inside png_init_io, png_set_IHDR or png_write_info, so
    // start returns false instead of unwinding past it.
    if (setjmp(png_jmpbuf(png_))) {
        error = "cannot write " + file.string();
        return false;
    }
    png_init_io(png_, file_);
    png_set_IHDR(png_, info_, h.cupsWidth, h.cupsHeight, black ? 1 : 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    return true;
}

bool RasterPicture::writeLine(const unsigned char* line) {
    // Lines beyond cupsHeight are refused, so the PNG never gets more rows than its IHDR declares.
    if (!png_ || failed_ || lines_ >= header_.cupsHeight) return false;
    std::memcpy(row_, line, header_.cupsBytesPerLine);
    // For example, 0x80 (first pixel ink) becomes 0x7F, so that pixel is 0, which is black in PNG
    // grey.
    if (inverted_) {
        for (unsigned i = 0; i < header_.cupsBytesPerLine; ++i) {
            row_[i] = static_cast<unsigned char>(~row_[i]);
        }
    }
    if (setjmp(png_jmpbuf(png_))) {
        // failed_ stays set, so every later writeLine and finish also fail for this page.
        failed_ = true;
        return false;
    }
    png_write_row(png_, row_);
    ++lines_;
    return true;
}

bool RasterPicture::finish(std::string& error) {
    if (!png_ || failed_) {
        error = "the page could not be written";
        close();
        return false;
    }
    // A short page is not ended, because libpng expects exactly cupsHeight rows.
    if (lines_ != header_.cupsHeight) {
        error = "the page ends after line " + std::to_string(lines_) + " of " +
                std::to_string(header_.cupsHeight);
        close();
        return false;
    }
    if (setjmp(png_jmpbuf(png_))) {
        error = "the page could not be written";
        close();
        return false;
    }
    png_write_end(png_, info_);
    // fflush surfaces buffered write errors here, because close ignores the result of fclose.
    const bool ok = std::fflush(file_) == 0;
    close();
    if (!ok) error = "the page could not be written";
    return ok;
}

}  // namespace vem::printerapp
