// Deterministic page surfaces for the benchmarks: a long receipt and a shipping label, drawn the
// way the graphics engine hands a page to the driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vem::bench {

// A 24-bit page surface: blue, green, red per pixel, rows from the top of the page, 3 x width
// bytes per row with no gap between rows. White (255) where nothing is drawn.
struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgr;

    std::size_t rowBytes() const { return 3 * static_cast<std::size_t>(width); }
    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

// W1: an 80 mm receipt at 203 dpi. W2: the same page at twice the resolution.
inline constexpr int32_t kReceiptWidth = 576;
inline constexpr int32_t kReceiptHeight = 8000;
// W3: a 4 x 6 inch label at 203 dpi.
inline constexpr int32_t kLabelWidth = 812;
inline constexpr int32_t kLabelHeight = 1218;

// A receipt: a logo, a photo block, some two hundred lines of text with separators, and a bar
// code; mostly white. The layout is fixed in W1 units and scaled to the size asked for, so
// makeReceiptSurface(1152, 16000) is the same page as W1 at twice the resolution.
Surface makeReceiptSurface(int32_t width = kReceiptWidth, int32_t height = kReceiptHeight);

// A label: a frame, large and small text, a bar code and a photo block.
Surface makeLabelSurface(int32_t width = kLabelWidth, int32_t height = kLabelHeight);

// A photo-like page: smooth gradients and fine grain, almost no pixel pure black or white
// (photo_page.h; bench_make_photo_page writes the same page as a picture).
Surface makePhotoSurface(int32_t width = kReceiptWidth, int32_t height = kReceiptHeight);

// The benchmark pages, each drawn on first use and kept for the life of the process.
enum class Workload { W1, W2, W3, Photo };
const Surface& workloadSurface(Workload workload);
const char* workloadName(Workload workload);  // "W1", "W2", "W3", "Photo"

}  // namespace vem::bench
