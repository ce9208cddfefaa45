// Raster pages from driverless clients (PWG and Apple raster, as the framework hands them over
// line by line) as pictures the print engine reads: one PNG file per page.
#pragma once

#include <cups/raster.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace vem::printerapp {

class RasterPicture {
  public:
    RasterPicture() = default;
    ~RasterPicture();
    RasterPicture(const RasterPicture&) = delete;
    RasterPicture& operator=(const RasterPicture&) = delete;

    // Starts a page described by `header` in `file`. False, with `error` set, when the header
    // describes a page too large or a pixel format the engine does not take, or its line length
    // does not match its width.
    bool start(const cups_page_header2_t& header, const std::filesystem::path& file,
               std::string& error);
    // One line of the page, in the header's format: cupsBytesPerLine bytes.
    bool writeLine(const unsigned char* line);
    // Ends the page; false when lines are missing or the file could not be written.
    bool finish(std::string& error);

  private:
    void close();

    FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    cups_page_header2_t header_{};
    unsigned lines_ = 0;
    bool inverted_ = false;
    bool failed_ = false;
    unsigned char* row_ = nullptr;
};

}  // namespace vem::printerapp
