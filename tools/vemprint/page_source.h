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
    // Where a picture's top left corner falls, at or left of and above the surface's: a picture
    // a few dots wider than the paper loses its outer columns on both sides. Other pages are
    // never placed past the surface's edges and draw at its top left.
    int32_t pageLeft = 0;
    int32_t pageTop = 0;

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

// What the job's paper is like, as the driver sees it.
struct PaperLayout {
    bool continuous = false;  // the paper's length is whatever the job asks for
    bool landscape = false;   // the surface's width runs along the paper; the driver turns it
};

// How a page lands on the surface: surface pixels per unit of its extent, and the surface column
// and row of its top left corner (negative only for pictures; see SurfaceView).
struct PageFit {
    double scale = 1;
    int32_t left = 0;
    int32_t top = 0;
    bool operator==(const PageFit&) const = default;
};

// Pictures this many dots or fewer wider or narrower than the paper print pixel for pixel,
// centred, rather than be resampled by a hair: a receipt picture made for the printer's full
// width keeps its barcodes sharp.
inline constexpr int32_t kNearSizeDots = 8;

// Fits the page onto a surface of surfaceWidth x surfaceHeight pixels:
// - Fit::Page: on paper of a fixed length, the whole page fits in both directions, proportions
//   kept, centred; on continuous paper, it fills the paper's width (the surface's width, or its
//   height when the surface is landscape) and the length follows;
// - Fit::Width: it fills the paper's width on any paper (what passes the paper's end is cut);
// - Fit::None: one pixel per pixel for a picture and the logical resolution logPixels for a PDF
//   page, at the top left.
// A picture within kNearSizeDots of the space it is fitted into keeps its size instead.
PageFit fitPage(const PageExtent& extent, Fit fit, const PaperLayout& paper, int32_t surfaceWidth,
                int32_t surfaceHeight, uint32_t logPixels);

// The surface rows and columns the page covers at that scale (at least 1).
int64_t coveredRows(const PageExtent& extent, double scale);
int64_t coveredColumns(const PageExtent& extent, double scale);

// Draws the page onto the surface where `fit` places it.
bool drawPage(PageSource& source, std::size_t page, const PageFit& fit, const SurfaceView& surface,
              std::string& error);

// The two kinds, for openPageSource.
std::unique_ptr<PageSource> openPicture(const std::string& path, uint64_t& decodeBudget,
                                        std::string& error);
std::unique_ptr<PageSource> openPdf(const std::string& path, std::string& error);

}  // namespace vem::print
