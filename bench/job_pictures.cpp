// Writes the inputs of the whole-job comparisons: the W1 and W2 receipts as PNM pictures (for
// vemprint and GraphicsMagick) and W1 halftoned with Floyd-Steinberg as a 1-bit CUPS raster page
// (for CUPS's label printer filter, which takes pre-dithered rasters only).
// Usage: bench_job_pictures OUTDIR
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "render/imaging/adjustments.h"
#include "render/imaging/halftone.h"
#include "render/imaging/pack_page.h"

namespace vem::bench {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDpi = 203;

bool writeFile(const fs::path& path, const std::string& head, const uint8_t* data,
               std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(head.data(), std::streamsize(head.size()));
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

// A binary PPM (P6): red, green, blue per pixel.
bool writePnm(const fs::path& path, const Surface& s) {
    std::vector<uint8_t> rgb(s.bgr.size());
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = s.bgr[i + 2];
        rgb[i + 1] = s.bgr[i + 1];
        rgb[i + 2] = s.bgr[i];
    }
    const std::string head =
        "P6\n" + std::to_string(s.width) + " " + std::to_string(s.height) + "\n255\n";
    return writeFile(path, head, rgb.data(), rgb.size());
}

// The page header of a CUPS raster stream, version 3 (uncompressed), 1796 bytes in the writer's
// byte order; only the fields a label filter reads are set.
std::string cupsRasterHeader(uint32_t width, uint32_t height, uint32_t bytesPerLine) {
    std::string h(1796, '\0');
    const auto put = [&](std::size_t offset, uint32_t v) { std::memcpy(&h[offset], &v, 4); };
    const auto points = [](uint32_t dots) { return dots * 72 / kDpi; };
    put(276, kDpi);  // HWResolution
    put(280, kDpi);
    put(292, points(width));  // ImagingBoundingBox right, top
    put(296, points(height));
    put(340, 1);              // NumCopies
    put(352, points(width));  // PageSize
    put(356, points(height));
    put(372, width);                   // cupsWidth
    put(376, height);                  // cupsHeight
    put(384, 1);                       // cupsBitsPerColor
    put(388, 1);                       // cupsBitsPerPixel
    put(392, bytesPerLine);            // cupsBytesPerLine
    put(400, 3);                       // cupsColorSpace: K, a set bit is black
    put(420, 1);                       // cupsNumColors
    const uint32_t sync = 0x52615333;  // "RaS3"
    return std::string(reinterpret_cast<const char*>(&sync), 4) + h;
}

bool writeCupsRaster(const fs::path& path, const Surface& s) {
    const PageSurface view{const_cast<uint8_t*>(s.bgr.data()), s.bgr.size(), s.width, s.height};
    auto grey = makeRaster(s.width, s.height, 255);
    if (!grey || !toGrey(view, *grey).ok() || !halftonePage(*grey, 0, 1).ok()) return false;
    PackedPage page = packPage(std::move(*grey));
    // The packed page has a set bit for white; CUPS's K space wants it for black.
    for (uint8_t& b : page.bytes()) b = uint8_t(~b);
    const auto bytesPerLine = uint32_t(page.totalBytes / uint32_t(s.height));
    return writeFile(path, cupsRasterHeader(uint32_t(s.width), uint32_t(s.height), bytesPerLine),
                     page.buffer.get(), page.totalBytes);
}

}  // namespace
}  // namespace vem::bench

int main(int argc, char** argv) {
    using namespace vem::bench;
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_job_pictures OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const Surface w1 = makeReceiptSurface();
    const Surface w2 = makeReceiptSurface(2 * kReceiptWidth, 2 * kReceiptHeight);
    if (!writePnm(dir / "w1.ppm", w1) || !writePnm(dir / "w2.ppm", w2) ||
        !writeCupsRaster(dir / "w1.ras", w1)) {
        std::fprintf(stderr, "bench_job_pictures: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
