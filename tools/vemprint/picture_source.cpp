// Pictures (PNG, BMP, JPEG, GIF, PNM) read with stb_image: one page each. The header is checked
// before anything is decoded. While the job's budget lasts a picture is decoded when it is opened,
// so a corrupt one is refused before the job starts; beyond it, when its page is drawn. The pixels
// are let go once the page is drawn.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "tools/vemprint/draw_picture.h"
#include "tools/vemprint/page_source.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_PNM
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace vem::print {

// Pictures beyond these sizes are refused before their pixels are decoded.
inline constexpr int kMaxPictureSide = 65535;
inline constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 26;

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct PixelsFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

using Pixels = std::unique_ptr<stbi_uc, PixelsFree>;

Pixels decode(const std::string& path, int width, int height, std::string& error) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    int w = 0, h = 0, channels = 0;
    Pixels pixels(f ? stbi_load_from_file(f.get(), &w, &h, &channels, 3) : nullptr);
    if (pixels && (w != width || h != height)) {
        error = path + " changed while it was being printed";
        return nullptr;
    }
    if (!pixels) {
        error = path + " is not a readable picture (" +
                std::string(f ? stbi_failure_reason() : "cannot open it") + ")";
    }
    return pixels;
}

class PictureSource final : public PageSource {
  public:
    PictureSource(std::string path, int width, int height, Pixels pixels)
        : path_(std::move(path)), width_(width), height_(height), pixels_(std::move(pixels)) {}

    std::size_t pageCount() const override { return 1; }
    PageExtent extent(std::size_t) const override { return {double(width_), double(height_), 0}; }

    bool draw(std::size_t, double scale, const SurfaceView& surface, std::string& error) override {
        Pixels pixels = pixels_ ? std::move(pixels_) : decode(path_, width_, height_, error);
        if (!pixels) return false;
        const double cols = std::min(std::round(width_ * scale), double(INT32_MAX));
        const int64_t rows = std::min<int64_t>(coveredRows(extent(0), scale), INT32_MAX);
        drawPicture({width_, height_, pixels.get()}, int32_t(cols), int32_t(rows), surface);
        return true;
    }

  private:
    std::string path_;
    int width_, height_;
    Pixels pixels_;  // decoded ahead, until the page is drawn
};

}  // namespace

std::unique_ptr<PageSource> openPicture(const std::string& path, uint64_t& decodeBudget,
                                        std::string& error) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    int w = 0, h = 0, channels = 0;
    if (!f || !stbi_info_from_file(f.get(), &w, &h, &channels)) {
        error = path + " is not a readable picture (" +
                std::string(f ? stbi_failure_reason() : "cannot open it") + ")";
        return nullptr;
    }
    if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide ||
        uint64_t(w) * uint64_t(h) > kMaxPicturePixels) {
        error = path + " is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels; pictures of up to " + std::to_string(kMaxPicturePixels) + " pixels and " +
                std::to_string(kMaxPictureSide) + " pixels a side are printed";
        return nullptr;
    }
    const uint64_t bytes = uint64_t(w) * uint64_t(h) * 3;
    Pixels pixels;
    if (bytes <= decodeBudget) {
        pixels = decode(path, w, h, error);
        if (!pixels) return nullptr;
        decodeBudget -= bytes;
    }
    return std::make_unique<PictureSource>(path, w, h, std::move(pixels));
}

}  // namespace vem::print
