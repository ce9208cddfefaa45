// The halftoning stage: the method chosen by the DitherMethod value, then the reduction to the
// printer's resolution.
#include "render/imaging/halftone.h"
#include "render/imaging/halftone_methods.h"

namespace vem {

namespace {

constexpr Halftone kDiffusionByValue[] = {
    Halftone::FloydSteinberg,    Halftone::Bayer4x4, Halftone::Burkes,        Halftone::Stucki,
    Halftone::JarvisJudiceNinke, Halftone::Sierra,   Halftone::StevensonArce, Halftone::Bayer4x4,
};

}  // namespace

Halftone pageHalftone(uint32_t ditherMethod) {
    if (ditherMethod == 1) return Halftone::AdaptiveThreshold;
    if (ditherMethod == 9) return Halftone::FloydSteinberg;
    if (ditherMethod >= 8) return Halftone::FixedThreshold;
    return kDiffusionByValue[ditherMethod];
}

Halftone canvasDither(uint32_t ditherMethod) {
    if (ditherMethod < std::size(kDiffusionByValue)) return kDiffusionByValue[ditherMethod];
    return Halftone::FloydSteinberg;
}

Status halftoneInPlace(PageRaster& raster, Halftone method) {
    if (!raster.pixels || raster.width <= 0 || raster.height <= 0) return stageDone("halftonePage");
    switch (method) {
        case Halftone::Bayer4x4:
            halftone::orderedDither(raster);
            break;
        case Halftone::FixedThreshold:
            halftone::fixedThreshold(raster);
            break;
        case Halftone::AdaptiveThreshold:
            return halftone::adaptiveThreshold(raster);
        default:
            return halftone::diffuseError(raster, method);
    }
    return stageDone("halftonePage");
}

Status halftonePage(PageRaster& raster, uint32_t ditherMethod, int factor) {
    constexpr const char* kStage = "halftonePage";
    if (factor < 1) return stageFailed(StageCode::InvalidInput, kStage, "reduction factor below 1");
    if (factor == 1) {
        // The size does not change: work in the page's own buffer.
        const Status s = halftoneInPlace(raster, pageHalftone(ditherMethod));
        if (s) fillPadding(raster, 0);
        return s;
    }
    // Get the smaller result first, so that a page without memory is left as it came.
    auto reduced = makeRaster(raster.width / factor, raster.height / factor, 0);
    if (!reduced)
        return stageFailed(StageCode::NoMemory, kStage, "no memory for the result raster");
    if (const Status s = halftoneInPlace(raster, pageHalftone(ditherMethod)); !s) return s;
    reduceInto(raster, *reduced, factor);
    raster = std::move(*reduced);
    return stageDone(kStage);
}

}  // namespace vem
