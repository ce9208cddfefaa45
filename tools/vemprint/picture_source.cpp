// Pictures (PNG, BMP, JPEG, GIF, PNM): one page each. The header is checked before anything is
// decoded. While the job's budget lasts a picture is decoded when it is opened, so a damaged one
// is refused before the job starts; beyond it, when its page is drawn. The pixels are let go once
// the page is drawn. A binary PNM picture of byte samples is checked by its header and length
// alone and read from its file a block of rows at a time, into the surface itself when it keeps
// its size, so that the file and the picture are never held beside the surface.
#include <cmath>
#include <cstdint>

#include "pictures/picture.h"
#include "tools/vemprint/draw_picture.h"
#include "tools/vemprint/page_source.h"

namespace vem::print {

namespace {

bool refused(const std::string& path, const Status& status, std::string& error) {
    if (status.ok()) return false;
    error = "cannot read " + path + ": " + status.message();
    return true;
}

// The whole picture, which must still have the size its header had when the file was opened.
bool decode(const std::string& path, uint32_t width, uint32_t height,
            pictures::DecodedPicture& picture, std::string& error) {
    if (refused(
            path,
            pictures::decodePictureFile(path, kPictureLimits, pictures::PixelLayout::Rgb, picture),
            error)) {
        return false;
    }
    if (picture.width != width || picture.height != height) {
        error = path + " changed while it was being printed";
        return false;
    }
    return true;
}

// The picture's rows straight into the surface, where its top left corner falls at
// (surface.pageLeft, surface.pageTop). False with `error` set when the file no longer reads.
bool copyRows(const std::string& path, uint32_t width, uint32_t height, const SurfaceView& surface,
              std::string& error) {
    const auto rows = pictures::PictureRows::open(path, kPictureLimits);
    if (!rows || rows->width() != width || rows->height() != height) {
        error = path + " changed while it was being printed";
        return false;
    }
    const int64_t left = surface.pageLeft, top = surface.pageTop;
    const int64_t fromX = std::max<int64_t>(0, -left),
                  toX = std::min<int64_t>(width, surface.width - left);
    const int64_t fromY = std::max<int64_t>(0, -top),
                  toY = std::min<int64_t>(height, surface.height - top);
    if (toX <= fromX || toY <= fromY) return true;
    return !refused(path, rows->skip(uint32_t(fromY)), error) &&
           !refused(
               path,
               rows->read(uint32_t(toY - fromY), uint32_t(fromX), uint32_t(toX - fromX),
                          pictures::PixelLayout::Bgr,
                          surface.row(int32_t(top + fromY)) + (left + fromX) * 3, surface.rowBytes),
               error);
}

class PictureSource final : public PageSource {
  public:
    PictureSource(std::string path, uint32_t width, uint32_t height,
                  pictures::DecodedPicture picture, bool byRows = false)
        : path_(std::move(path)),
          width_(width),
          height_(height),
          byRows_(byRows),
          picture_(std::move(picture)) {}

    std::size_t pageCount() const override { return 1; }
    PageExtent extent(std::size_t) const override { return {double(width_), double(height_), 0}; }

    bool draw(std::size_t, double scale, const SurfaceView& surface, std::string& error) override {
        pictures::DecodedPicture picture = std::move(picture_);
        picture_ = {};
        const double cols = std::min(std::round(width_ * scale), double(INT32_MAX));
        const int64_t rows = std::min<int64_t>(coveredRows(extent(0), scale), INT32_MAX);
        if (byRows_ && cols == width_ && rows == height_) {
            return copyRows(path_, width_, height_, surface, error);
        }
        if (picture.pixels.empty() && !decode(path_, width_, height_, picture, error)) return false;
        if (!drawPicture({int32_t(width_), int32_t(height_), picture.pixels.data()}, int32_t(cols),
                         int32_t(rows), surface.pageLeft, surface.pageTop, surface)) {
            error = "no memory to scale " + path_;
            return false;
        }
        return true;
    }

  private:
    std::string path_;
    uint32_t width_, height_;
    bool byRows_;                       // read from the file when drawn, never ahead
    pictures::DecodedPicture picture_;  // decoded ahead, until the page is drawn
};

}  // namespace

std::unique_ptr<PageSource> openPicture(const std::string& path, uint64_t& decodeBudget,
                                        std::string& error) {
    if (const auto rows = pictures::PictureRows::open(path, kPictureLimits)) {
        return std::make_unique<PictureSource>(path, rows->width(), rows->height(),
                                               pictures::DecodedPicture{}, true);
    }
    std::vector<uint8_t> bytes;
    pictures::PictureHeader header;
    if (refused(path, pictures::readPictureFile(path, kPictureLimits, bytes), error) ||
        refused(path, pictures::readPictureHeader(bytes, kPictureLimits, header), error)) {
        return nullptr;
    }
    const uint64_t pixelBytes = uint64_t(header.width) * header.height * 3;
    pictures::DecodedPicture picture;
    if (pixelBytes <= decodeBudget) {
        if (refused(
                path,
                pictures::decodePicture(bytes, kPictureLimits, pictures::PixelLayout::Rgb, picture),
                error)) {
            return nullptr;
        }
        decodeBudget -= pixelBytes;
    }
    return std::make_unique<PictureSource>(path, header.width, header.height, std::move(picture));
}

}  // namespace vem::print
