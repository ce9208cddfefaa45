// The scaling stage: fit to the content, scale to the print width, shrink or crop oversized
// pages, then cut portrait pages to the device width.
#include "render/imaging/geometry.h"
#include "render/imaging/region.h"

namespace vem {

namespace {

constexpr const char* kStage = "scalePage";

Status replaceWith(PageRaster& raster, std::optional<PageRaster> result) {
    if (!result) return stageFailed(StageCode::NoMemory, kStage, "no memory for the scaled page");
    raster = std::move(*result);
    return stageDone(kStage);
}

// A crop to fewer than one column would leave no page at all; like a resampling to a size below
// one, it leaves the page as it is.
Status keepLeftColumns(PageRaster& raster, int64_t columns) {
    if (columns < 1 || columns >= raster.width) return stageDone(kStage);
    return replaceWith(raster,
                       copyRegion(raster, {0, 0, static_cast<int32_t>(columns), raster.height}));
}

Status fitToContent(PageRaster& raster, int64_t targetWidth) {
    const ContentBox box = findContentBox(raster);
    if (box.empty()) return stageDone(kStage);
    const Region region{box.left, box.top, box.right - box.left, box.bottom - box.top};
    const int64_t targetHeight = int64_t{region.height} * targetWidth / region.width;
    if (targetWidth < 1 || targetHeight < 1) return replaceWith(raster, copyRegion(raster, region));
    return replaceWith(raster, resampleRegion(raster, region, targetWidth, targetHeight));
}

Status scaleByMode(PageRaster& raster, const ScaleSettings& settings) {
    const int64_t w = raster.width;
    const int64_t tw = settings.printWidth;
    const int64_t th = raster.height * tw / w;
    switch (settings.scalingMode) {
        case 1:
            return fitToContent(raster, tw);
        case 2:
            return resamplePage(raster, tw, th);
        case 3:
            return tw < w ? resamplePage(raster, tw, th) : stageDone(kStage);
        case 4:
            return tw < w ? keepLeftColumns(raster, tw) : stageDone(kStage);
        default:
            return stageDone(kStage);
    }
}

}  // namespace

Status scalePage(PageRaster& raster, const ScaleSettings& settings) {
    if (!raster.pixels || raster.width < 1 || raster.height < 1) return stageDone(kStage);
    const Status scaled = scaleByMode(raster, settings);
    // The device cannot print wider than itself, so the cut happens even when the scaling
    // itself had to be skipped.
    Status cut = stageDone(kStage);
    if (settings.dmOrientation == 1 && settings.deviceWidth < raster.width) {
        cut = keepLeftColumns(raster, settings.deviceWidth);
    }
    return scaled ? cut : scaled;
}

}  // namespace vem
