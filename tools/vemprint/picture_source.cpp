// Pictures (PNG, BMP, JPEG, GIF, PNM): one page each. The header is checked before anything is
// decoded. While the job's budget lasts a picture is decoded when it is opened, so a damaged one
// is refused before the job starts; beyond it, when its page is drawn. The pixels are let go once
// the page is drawn.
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
    std::vector<uint8_t> bytes;
    if (refused(path, pictures::readPictureFile(path, kPictureLimits, bytes), error) ||
        refused(path,
                pictures::decodePicture(bytes, kPictureLimits, pictures::PixelLayout::Rgb, picture),
                error)) {
        return false;
    }
    if (picture.width != width || picture.height != height) {
        error = path + " changed while it was being printed";
        return false;
    }
    return true;
}

class PictureSource final : public PageSource {
  public:
    PictureSource(std::string path, uint32_t width, uint32_t height,
                  pictures::DecodedPicture picture)
        : path_(std::move(path)), width_(width), height_(height), picture_(std::move(picture)) {}

    std::size_t pageCount() const override { return 1; }
    PageExtent extent(std::size_t) const override { return {double(width_), double(height_), 0}; }

    bool draw(std::size_t, double scale, const SurfaceView& surface, std::string& error) override {
        pictures::DecodedPicture picture = std::move(picture_);
        picture_ = {};
        if (picture.pixels.empty() && !decode(path_, width_, height_, picture, error)) return false;
        const double cols = std::min(std::round(width_ * scale), double(INT32_MAX));
        const int64_t rows = std::min<int64_t>(coveredRows(extent(0), scale), INT32_MAX);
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
    pictures::DecodedPicture picture_;  // decoded ahead, until the page is drawn
};

}  // namespace

std::unique_ptr<PageSource> openPicture(const std::string& path, uint64_t& decodeBudget,
                                        std::string& error) {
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
