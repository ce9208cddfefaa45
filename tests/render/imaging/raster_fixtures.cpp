// Small rasters for the page stage tests.
#include "raster_fixtures.h"

#include <cstring>
#include <stdexcept>

namespace vem::test {

// The width comes from the first row, and an empty `rows` gives a 0-wide, 0-high raster. Each
// memcpy copies only that row's own bytes, so the bytes past the width keep what makeRaster wrote
// for `filler`. A refused raster throws so that the test fails at once instead of reading an empty
// result.
PageRaster rasterOf(const Rows& rows, uint8_t filler) {
    const auto width = static_cast<int32_t>(rows.empty() ? 0 : rows[0].size());
    auto r = makeRaster(width, static_cast<int64_t>(rows.size()), filler);
    if (!r) throw std::runtime_error("test raster refused");
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::memcpy(r->row(static_cast<int32_t>(y)), rows[y].data(), rows[y].size());
    }
    return std::move(*r);
}

PageRaster uniformRaster(int32_t width, int32_t height, uint8_t value, uint8_t filler) {
    auto r = makeRaster(width, height, filler);
    if (!r) throw std::runtime_error("test raster refused");
    for (int32_t y = 0; y < height; ++y) std::memset(r->row(y), value, width);
    return std::move(*r);
}

PageRaster randomRaster(int32_t width, int32_t height, uint32_t seed, int levels) {
    Rows rows(static_cast<std::size_t>(height), std::vector<uint8_t>(width));
    // The seed is multiplied by an odd constant and has 1 added, so seed 0 still starts from a
    // nonzero state and nearby seeds start far apart.
    uint32_t s = seed * 2654435761u + 1;
    for (auto& row : rows) {
        for (auto& v : row) {
            s = s * 1664525u + 1013904223u;
            // The upper bits of this linear congruential state are used because its low bits
            // repeat with short periods.
            const uint32_t level = (s >> 16) % static_cast<uint32_t>(levels);
            // The level is spread over 0 to 255. With 4 levels, level 2 gives 2 x 255 / 3 = 170;
            // with 2 levels only 0 and 255 occur.
            v = static_cast<uint8_t>(levels == 256 ? level : level * 255 / (levels - 1));
        }
    }
    return rasterOf(rows);
}

PageRaster copyOf(const PageRaster& raster) {
    // The filler 0 given here does not last: the memcpy over byteCount() copies the source's
    // filler bytes too.
    auto r = makeRaster(raster.width, raster.height, 0);
    if (!r) throw std::runtime_error("test raster refused");
    std::memcpy(r->pixels.get(), raster.pixels.get(), raster.byteCount());
    return std::move(*r);
}

Rows pixelsOf(const PageRaster& raster) {
    Rows rows;
    for (int32_t y = 0; y < raster.height; ++y) {
        rows.emplace_back(raster.row(y), raster.row(y) + raster.width);
    }
    return rows;
}

std::vector<uint8_t> fillerOf(const PageRaster& raster) {
    std::vector<uint8_t> filler;
    for (int32_t y = 0; y < raster.height; ++y) {
        // This takes the bytes from the width up to the stride of each row, so it is empty when
        // the stride equals the width.
        filler.insert(filler.end(), raster.row(y) + raster.width, raster.row(y) + raster.stride);
    }
    return filler;
}

bool onlyBlackAndWhite(const PageRaster& raster) {
    for (int32_t y = 0; y < raster.height; ++y) {
        for (int32_t x = 0; x < raster.width; ++x) {
            // Only the first `width` bytes of each row are checked; the filler bytes may hold any
            // value.
            if (raster.row(y)[x] != 0 && raster.row(y)[x] != 255) return false;
        }
    }
    return true;
}

}  // namespace vem::test
