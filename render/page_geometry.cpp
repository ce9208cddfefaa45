// Page geometry of the device context.
#include "render/page_geometry.h"

#include <algorithm>

#include "settings/lengths.h"

namespace vem {

int32_t micrometresToDots(int32_t micrometres, uint32_t dpi) {
    // Zero and negative lengths return 0 before any conversion; the converted value is narrowed to
    // int32_t by saturateTo.
    if (micrometres <= 0) return 0;
    return saturateTo<int32_t>(dotsFromMicrometres(dpi, micrometres));
}

PageGeometry computePageGeometry(const PaperGeometry& paper, const DeviceDataFields& device,
                                 int16_t orientation) {
    // The printable rectangle is the image area clipped to what the device can reach.
    const int32_t left = std::max(paper.imageLeft, device.marginLeft);
    const int32_t top = std::max(paper.imageTop, device.marginTop);
    const int32_t right =
        std::min(paper.imageRight, subtractLengths(paper.width, device.marginRight));
    const int32_t bottom =
        std::min(paper.imageBottom, subtractLengths(paper.length, device.marginBottom));
    // Margins wider than the image area give a width of 0, not a negative one. For example, left
    // 5000 and right 4000 give across = 0.
    const int32_t across = std::max(0, subtractLengths(right, left));
    const int32_t down = std::max(0, subtractLengths(bottom, top));

    PageGeometry g;
    // When turned, the page's x offset is measured from the paper's bottom edge. For example,
    // paper length 297000 and bottom 290000 give offsetX 7000, and the image's left edge becomes
    // offsetY.
    if (orientation == 2 || orientation == 4) {
        g.physicalWidth = paper.length;
        g.physicalLength = paper.width;
        g.offsetX = subtractLengths(paper.length, bottom);
        g.offsetY = left;
        g.printableWidth = down;
        g.printableLength = across;
    } else {
        g.physicalWidth = paper.width;
        g.physicalLength = paper.length;
        g.offsetX = left;
        g.offsetY = top;
        g.printableWidth = across;
        g.printableLength = down;
    }
    return g;
}

}  // namespace vem
