// Reduction by an integer factor: each f x f block is averaged and becomes the nearer of black
// and white. A block exactly half white becomes black, as an integer average (127) would; that
// keeps strokes one render pixel wide from vanishing at the printer's resolution.
#include "render/imaging/halftone.h"
#include "render/imaging/halftone_methods.h"

namespace vem {

namespace {

// The common case (lowResEnhance 1): two rows at a time, four values per target pixel.
void reduceByTwo(const PageRaster& source, PageRaster& target, int32_t skipRows) {
    for (int32_t ty = 0; ty < target.height; ++ty) {
        const uint8_t* a = source.row(skipRows + 2 * ty);
        const uint8_t* b = a + source.stride;
        uint8_t* out = target.row(ty);
        for (int32_t tx = 0; tx < target.width; ++tx) {
            const int sum = a[2 * tx] + a[2 * tx + 1] + b[2 * tx] + b[2 * tx + 1];
            out[tx] = 2 * sum > 4 * 255 ? 255 : 0;
        }
    }
}

}  // namespace

void reduceInto(const PageRaster& source, PageRaster& target, int factor) {
    if (target.width == 0 || target.height == 0) return;
    // Blocks are anchored at the bottom-left corner, where the halftoning starts; the rows left
    // over lie at the top of the page.
    const int32_t skipRows = source.height - target.height * factor;
    if (factor == 2) return reduceByTwo(source, target, skipRows);
    const int64_t half = int64_t{255} * factor * factor;  // twice the sum of a half-white block
    for (int32_t ty = 0; ty < target.height; ++ty) {
        const uint8_t* top = source.row(skipRows + ty * factor);
        uint8_t* out = target.row(ty);
        for (int32_t tx = 0; tx < target.width; ++tx) {
            int64_t sum = 0;
            for (int32_t dy = 0; dy < factor; ++dy) {
                const uint8_t* p = top + static_cast<std::size_t>(dy) * source.stride +
                                   static_cast<std::size_t>(tx) * factor;
                for (int32_t dx = 0; dx < factor; ++dx) sum += p[dx];
            }
            out[tx] = 2 * sum > half ? 255 : 0;
        }
    }
}

Status reducePage(PageRaster& raster, int factor) {
    constexpr const char* kStage = "reducePage";
    if (factor < 1) return stageFailed(StageCode::InvalidInput, kStage, "reduction factor below 1");
    auto reduced = makeRaster(raster.width / factor, raster.height / factor, 0);
    if (!reduced)
        return stageFailed(StageCode::NoMemory, kStage, "no memory for the result raster");
    if (raster.pixels) reduceInto(raster, *reduced, factor);
    raster = std::move(*reduced);
    return stageDone(kStage);
}

}  // namespace vem
