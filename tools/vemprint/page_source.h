// The documents vemprint prints: PDF files and pictures, each a list of pages that can draw
// themselves into the driver's surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pictures/picture.h"
#include "tools/vemprint/command_line.h"

namespace vem::print {

// Files larger than this are refused before anything is read from them.
inline constexpr uint64_t kMaxDocumentBytes = uint64_t(512) << 20;

// Pictures beyond these sizes are refused before their pixels are decoded.
inline constexpr uint32_t kMaxPictureSide = 65535;
inline constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 26;
inline constexpr pictures::PictureLimits kPictureLimits{kMaxPictureSide, kMaxPictureSide,
                                                        kMaxPicturePixels, kMaxDocumentBytes};

// The page surface as the driver made it: 24 bits per pixel (blue, green, red), rows from the
// top, rowBytes apart.
struct SurfaceView {
    uint8_t* scan0 = nullptr;
    std::ptrdiff_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;

    uint8_t* row(int32_t y) const { return scan0 + y * rowBytes; }
};

// A page's own size: in device pixels for pictures (unitsPerInch 0), in points for PDF pages.
struct PageExtent {
    double width = 0;
    double height = 0;
    double unitsPerInch = 0;
};

class PageSource {
  public:
    virtual ~PageSource() = default;
    virtual std::size_t pageCount() const = 0;
    virtual PageExtent extent(std::size_t page) const = 0;
    // Draws the page at `scale` surface pixels per unit of its extent, its top left corner on the
    // surface's; what falls outside the surface is dropped and the rest of the surface is left as
    // it is. False, with `error` set, when the page cannot be read.
    virtual bool draw(std::size_t page, double scale, const SurfaceView& surface,
                      std::string& error) = 0;
};

// The document in the file, checked as far as it can be without drawing: its format, its size
// against the named limits and every page's size. Nothing, with `error` naming the file, when it
// is missing, empty, of an unknown format, corrupt or too large.
// Pictures are decoded ahead, and so checked whole, while `decodeBudget` (bytes of pixels, lowered
// by each) lasts.
std::unique_ptr<PageSource> openPageSource(const std::string& path, uint64_t& decodeBudget,
                                           std::string& error);

// How many bytes of decoded pictures a job holds ahead of drawing them.
inline constexpr uint64_t kPictureDecodeBudget = uint64_t(512) << 20;

// Surface pixels per unit of the page: the printable width over the page's width for
// Fit::Width; one pixel per pixel for a picture and the logical resolution for a PDF page with
// Fit::None.
double pageScale(const PageExtent& extent, Fit fit, int32_t surfaceWidth, uint32_t logPixels);

// The surface rows the page covers at that scale (at least 1).
int64_t coveredRows(const PageExtent& extent, double scale);

// The two kinds, for openPageSource.
std::unique_ptr<PageSource> openPicture(const std::string& path, uint64_t& decodeBudget,
                                        std::string& error);
std::unique_ptr<PageSource> openPdf(const std::string& path, std::string& error);

}  // namespace vem::print
