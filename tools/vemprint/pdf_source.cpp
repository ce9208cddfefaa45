// PDF documents read with poppler-cpp: one page of the job per PDF page, drawn by poppler straight
// into the surface's pixel format at the resolution the scale asks for. poppler goes through the
// whole page for every piece it draws, so a page is drawn in one piece; only a page whose picture
// would take more than a set amount of memory is drawn in bands of that size.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/text.h"
#include "tools/vemprint/pdf_source.h"

namespace vem::print {

// Documents beyond these are refused when they are opened.
inline constexpr int kMaxPdfPages = 10000;
inline constexpr double kMaxPageSidePoints = 14400;  // 200 inches

namespace {

// The most memory one piece of a page may take while poppler draws it: a receipt 80 mm wide and
// 4 m long at 203 dpi, or an A4 page at 400 dpi, is one piece.
constexpr std::size_t kMaxPieceBytes = std::size_t(64) << 20;

// poppler's own complaints about a damaged file go where the driver's trace lines go.
void traceError(const std::string& message, void*) {
    platform::traceAnsi(message + "\n");
}

class PdfSource final : public PageSource {
  public:
    PdfSource(std::string path, std::unique_ptr<poppler::document> doc,
              std::vector<std::unique_ptr<poppler::page>> pages, std::vector<PageExtent> extents)
        : path_(std::move(path)),
          doc_(std::move(doc)),
          pages_(std::move(pages)),
          extents_(std::move(extents)) {}

    std::size_t pageCount() const override { return pages_.size(); }
    PageExtent extent(std::size_t page) const override { return extents_[page]; }

    bool draw(std::size_t page, double scale, const SurfaceView& surface,
              std::string& error) override {
        const PageExtent& e = extents_[page];
        const int cols = int(std::min<double>(surface.width, std::ceil(e.width * scale)));
        const int rows = int(std::min<int64_t>(surface.height, coveredRows(e, scale)));
        poppler::page_renderer renderer;
        renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
        renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
        renderer.set_paper_color(0xffffffff);
        renderer.set_image_format(poppler::image::format_bgr24);
        const double dpi = scale * e.unitsPerInch;
        const int bandRows = int(std::clamp<std::size_t>(
            kMaxPieceBytes / (std::size_t(cols) * 3 + 1), 1, std::size_t(std::max(rows, 1))));
        for (int y = 0; y < rows; y += bandRows) {
            const int band = std::min(bandRows, rows - y);
            const poppler::image image =
                renderer.render_page(pages_[page].get(), dpi, dpi, 0, y, cols, band);
            if (!image.is_valid() || image.format() != poppler::image::format_bgr24 ||
                image.width() < cols || image.height() < band) {
                error = path_ + ": page " + std::to_string(page + 1) + " cannot be drawn";
                return false;
            }
            for (int r = 0; r < band; ++r) {
                std::memcpy(surface.row(y + r), image.const_data() + r * image.bytes_per_row(),
                            std::size_t(cols) * 3);
            }
        }
        return true;
    }

  private:
    std::string path_;
    std::unique_ptr<poppler::document> doc_;
    std::vector<std::unique_ptr<poppler::page>> pages_;
    std::vector<PageExtent> extents_;
};

// The page's size as it is shown: a page turned by a quarter swaps its sides.
std::optional<PageExtent> extentOf(const poppler::page& page) {
    const poppler::rectf box = page.page_rect(poppler::media_box);
    PageExtent e{std::abs(box.width()), std::abs(box.height()), 72.0};
    const auto o = page.orientation();
    if (o == poppler::page::landscape || o == poppler::page::seascape) std::swap(e.width, e.height);
    if (!(e.width >= 1 && e.height >= 1 && e.width <= kMaxPageSidePoints &&
          e.height <= kMaxPageSidePoints)) {
        return std::nullopt;
    }
    return e;
}

}  // namespace

std::unique_ptr<PageSource> readPdf(const std::string& path, std::string& error) {
    poppler::set_debug_error_function(traceError, nullptr);
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc) {
        error = path + " is not a readable PDF";
        return nullptr;
    }
    if (doc->is_locked()) {
        error = path + " is protected by a password";
        return nullptr;
    }
    const int count = doc->pages();
    if (count < 1 || count > kMaxPdfPages) {
        error = path + (count < 1 ? " has no pages"
                                  : " has more than " + std::to_string(kMaxPdfPages) + " pages");
        return nullptr;
    }
    std::vector<std::unique_ptr<poppler::page>> pages;
    std::vector<PageExtent> extents;
    for (int i = 0; i < count; ++i) {
        pages.emplace_back(doc->create_page(i));
        const auto e = pages.back() ? extentOf(*pages.back()) : std::nullopt;
        if (!e) {
            error = path + ": page " + std::to_string(i + 1) +
                    " is unreadable, empty or larger than 200 inches";
            return nullptr;
        }
        extents.push_back(*e);
    }
    return std::make_unique<PdfSource>(path, std::move(doc), std::move(pages), std::move(extents));
}

}  // namespace vem::print
