// Quarter and half turns of the page. New rows are padded with 0.
#include <algorithm>

#include "render/imaging/geometry.h"
#include "settings/devmode.h"

namespace vem {

namespace {

constexpr const char* kStage = "turnPage";
constexpr int32_t kTile = 64;  // turned in tiles so that reads and writes both stay in cache

// Clockwise quarter turns 1 or 3: new (x, y) = old (y, h - 1 - x) or old (w - 1 - y, x).
Status turnQuarters(PageRaster& raster, int quarters) {
    const int32_t w = raster.width, h = raster.height;
    auto out = makeRaster(h, w, 0);
    if (!out) return stageFailed(StageCode::NoMemory, kStage, "no memory for the turned page");
    for (int32_t ty = 0; ty < w; ty += kTile) {
        for (int32_t tx = 0; tx < h; tx += kTile) {
            for (int32_t y = ty; y < std::min(ty + kTile, w); ++y) {
                uint8_t* dst = out->row(y);
                for (int32_t x = tx; x < std::min(tx + kTile, h); ++x) {
                    dst[x] = quarters == 1 ? raster.row(h - 1 - x)[y] : raster.row(x)[w - 1 - y];
                }
            }
        }
    }
    raster = std::move(*out);
    return stageDone(kStage);
}

}  // namespace

Status turnQuarter(PageRaster& raster) {
    if (!raster.pixels) return stageDone(kStage);
    return turnQuarters(raster, 1);
}

Status turnHalf(PageRaster& raster) {
    if (!raster.pixels) return stageDone(kStage);
    for (int32_t top = 0, bottom = raster.height - 1; top <= bottom; ++top, --bottom) {
        uint8_t* a = raster.row(top);
        uint8_t* b = raster.row(bottom);
        if (top == bottom) {
            std::reverse(a, a + raster.width);
            break;
        }
        for (int32_t x = 0; x < raster.width; ++x) std::swap(a[x], b[raster.width - 1 - x]);
    }
    fillPadding(raster, 0);
    return stageDone(kStage);
}

Status turnPage(PageRaster& raster, int dmOrientation, uint32_t optionFlags,
                uint32_t languageIndex) {
    const bool halfTurn = (optionFlags & kOptionHalfTurn) != 0;
    int quarters = 0;
    bool turned = false;
    if (dmOrientation != DMORIENT_PORTRAIT) {
        quarters = halfTurn ? 1 : 3;
        turned = true;
    } else if (halfTurn) {
        quarters = 2;
        turned = true;
    }
    if (languageIndex == kLanguageTspl && (optionFlags & kOptionTsplHalfTurn) != 0) {
        quarters += 2;
        turned = true;
    }
    if (!raster.pixels || !turned) return stageDone(kStage);
    switch (quarters % 4) {
        case 1:
        case 3:
            return turnQuarters(raster, quarters % 4);
        case 2:
            return turnHalf(raster);
        default:
            // Two half turns give the page back; only the filler shows that turns happened.
            fillPadding(raster, 0);
            return stageDone(kStage);
    }
}

}  // namespace vem
