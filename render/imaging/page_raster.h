// The page as it travels between the stages: 8-bit grey from 0 (black) to 255 (white), rows from
// the top, each row padded to a multiple of 4 bytes; and the 24-bit surface it starts from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace vem {

// No raster, canvas or picture buffer of the page stages may be larger than this. A page of an
// 80 mm printer at twice 203 dpi and 16000 rows needs 18 MB; an A4 page at 600 dpi 35 MB.
inline constexpr std::size_t kMaxRasterBytes = std::size_t(1) << 30;

// Frees a raster's bytes, unless the raster only borrows them from a buffer that outlives it
// (the page surface the grey page is written over).
struct PixelRelease {
    bool owned = true;
    PixelRelease() = default;
    explicit PixelRelease(bool owns) : owned(owns) {}
    PixelRelease(std::default_delete<uint8_t[]>) {}  // bytes from new[] are the raster's own
    void operator()(uint8_t* bytes) const {
        if (owned) delete[] bytes;
    }
};
using PixelBuffer = std::unique_ptr<uint8_t[], PixelRelease>;

struct PageRaster {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // width rounded up to a multiple of 4; the bytes past width are filler
    PixelBuffer pixels;

    uint8_t* row(int32_t y) { return pixels.get() + static_cast<std::size_t>(y) * stride; }
    const uint8_t* row(int32_t y) const {
        return pixels.get() + static_cast<std::size_t>(y) * stride;
    }
    std::size_t byteCount() const {
        return static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    }
};

// The 24-bit page surface the graphics engine draws into: blue, green, red per pixel, rows from
// the top at a distance of totalBytes / height. Not owned.
struct PageSurface {
    uint8_t* bits = nullptr;
    std::size_t totalBytes = 0;
    int32_t width = 0;
    int32_t height = 0;

    std::size_t rowDistance() const { return height > 0 ? totalBytes / height : 0; }
};

// The row stride of a raster `width` pixels wide; nothing for a negative width or one whose
// stride does not fit in 32 bits.
std::optional<int32_t> rasterStride(int64_t width);

// The bytes of a raster of that size; nothing when a side is negative or the count exceeds the
// byte limit (kMaxRasterBytes, or a lower one set by ScopedRasterLimit).
std::optional<std::size_t> rasterBytes(int64_t width, int64_t height);

// A new raster with every byte, filler included, set to `fill`; nothing when the size is refused
// by rasterBytes or the memory cannot be had.
std::optional<PageRaster> makeRaster(int64_t width, int64_t height, uint8_t fill);

// A buffer of `count` bytes under the same limit, not initialised; null when refused.
std::unique_ptr<uint8_t[]> allocateBytes(std::size_t count);

// Sets the filler bytes (past width) of every row to `fill`.
void fillPadding(PageRaster& raster, uint8_t fill);

// Lowers the byte limit of the calling thread while it lives, so that tests can reach the paths
// where a stage does not get its buffer. The first `buffersFirst` buffers are still granted under
// the usual limit, so that a later stage of a page can be the one that goes without.
class ScopedRasterLimit {
  public:
    explicit ScopedRasterLimit(std::size_t maxBytes, int buffersFirst = 0);
    ~ScopedRasterLimit();
    ScopedRasterLimit(const ScopedRasterLimit&) = delete;
    ScopedRasterLimit& operator=(const ScopedRasterLimit&) = delete;

  private:
    std::size_t previous_;
    int previousBuffersFirst_;
};

}  // namespace vem
