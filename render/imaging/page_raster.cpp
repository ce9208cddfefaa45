// Raster geometry and the one place where the page stages get their buffers.
#include "render/imaging/page_raster.h"

#include <cstring>
#include <new>

namespace vem {

namespace {

// Per-thread byte limit; kMaxRasterBytes unless a ScopedRasterLimit lowers it.
thread_local std::size_t tByteLimit = kMaxRasterBytes;
// While positive, buffers are still granted under kMaxRasterBytes; each successful allocateBytes
// call takes one off.
thread_local int tBuffersBeforeLimit = 0;

std::size_t byteLimit() {
    return tBuffersBeforeLimit > 0 ? kMaxRasterBytes : tByteLimit;
}

}  // namespace

std::optional<int32_t> rasterStride(int64_t width) {
    if (width < 0) return std::nullopt;
    // Rounds up to a multiple of 4: width 5 gives 8, width 8 stays 8, width 0 gives 0.
    const int64_t stride = (width + 3) & ~int64_t(3);
    if (stride > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(stride);
}

std::optional<std::size_t> rasterBytes(int64_t width, int64_t height) {
    const auto stride = rasterStride(width);
    if (!stride || height < 0 || height > INT32_MAX) return std::nullopt;
    // Both factors are below 2^31, so the product fits in 64 bits.
    const uint64_t bytes = static_cast<uint64_t>(*stride) * static_cast<uint64_t>(height);
    // The limit here is byteLimit, so a lowered limit refuses sizes here as well.
    if (bytes > byteLimit()) return std::nullopt;
    return static_cast<std::size_t>(bytes);
}

std::unique_ptr<uint8_t[]> allocateBytes(std::size_t count) {
    if (count > byteLimit()) return nullptr;
    // Nothrow new turns a failed allocation into a null result instead of an exception.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[count == 0 ? 1 : count]);
    // Only a granted buffer uses up one of the buffers still allowed under the usual limit.
    if (buffer && tBuffersBeforeLimit > 0) --tBuffersBeforeLimit;
    return buffer;
}

std::optional<PageRaster> makeRaster(int64_t width, int64_t height, uint8_t fill) {
    const auto bytes = rasterBytes(width, height);
    if (!bytes) return std::nullopt;
    PageRaster r;
    r.pixels = allocateBytes(*bytes);
    if (!r.pixels) return std::nullopt;
    r.width = static_cast<int32_t>(width);
    r.height = static_cast<int32_t>(height);
    // rasterBytes already checked this width, so the optional is set.
    r.stride = *rasterStride(width);
    std::memset(r.pixels.get(), fill, *bytes);
    return r;
}

void fillPadding(PageRaster& raster, uint8_t fill) {
    // At most 3, because rasterStride rounds up to the next multiple of 4.
    const int32_t pad = raster.stride - raster.width;
    if (pad <= 0) return;
    for (int32_t y = 0; y < raster.height; ++y)
        std::memset(raster.row(y) + raster.width, fill, pad);
}

// Keeps the previous limit and count, which the destructor restores, so nested scopes unwind in
// reverse order.
ScopedRasterLimit::ScopedRasterLimit(std::size_t maxBytes, int buffersFirst)
    : previous_(tByteLimit), previousBuffersFirst_(tBuffersBeforeLimit) {
    tByteLimit = maxBytes;
    tBuffersBeforeLimit = buffersFirst;
}

ScopedRasterLimit::~ScopedRasterLimit() {
    tByteLimit = previous_;
    tBuffersBeforeLimit = previousBuffersFirst_;
}

}  // namespace vem
