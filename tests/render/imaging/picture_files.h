// Encoded pictures for the picture and watermark tests, made on the fly: PNG, BMP and GIF by hand
// (PNG data through zlib), JPEG through libjpeg (WIC on Windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vem::test {

using Bytes = std::vector<uint8_t>;

// `rgb` holds width x height pixels of red, green, blue.
Bytes pngOf(int width, int height, const Bytes& rgb);
Bytes jpegOf(int width, int height, const Bytes& rgb);
Bytes bmpOf(int width, int height, const Bytes& rgb);  // 24 bits, bottom-up, as most BMP files are

// Any PNG: `samples` are the rows as PNG stores them, without filter bytes (each row starts on a
// byte). Interlaced pictures need whole bytes per pixel (8 or 16 bits).
struct PngOptions {
    uint32_t width = 0, height = 0;
    int bitDepth = 8;
    int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    Bytes samples;
    Bytes palette;       // PLTE: red, green, blue per entry
    Bytes transparency;  // tRNS as stored
    bool interlaced = false;
};
Bytes pngFrom(const PngOptions& options);

struct JpegOptions {
    bool grey = false;  // `rgb` then holds one byte per pixel
    bool progressive = false;
    int quality = 95;
};
Bytes jpegFrom(int width, int height, const Bytes& rgb, const JpegOptions& options);

// A palette BMP of 1, 4 or 8 bits; `indices` holds one palette index per pixel, rows from the
// top. `palette` is red, green, blue per entry.
Bytes bmpIndexed(int width, int height, int bits, const Bytes& palette, const Bytes& indices,
                 bool topDown);
// A 32-bit BMP: plain blue, green, red, spare, or 16-bit 5-6-5 with channel masks when `bits`
// is 16.
Bytes bmpMasked(int width, int height, int bits, const Bytes& rgb, bool topDown);

// A GIF of one frame on a screen of its size; `indices` one palette index per pixel.
Bytes gifOf(int width, int height, const Bytes& palette, const Bytes& indices,
            int transparentIndex = -1, bool interlaced = false);

// A 1 x 1 GIF whose pixel is palette entry 0, which is black.
Bytes blackPixelGif();

// A valid all-black 1-bit greyscale PNG of width x height; a few kilobytes even when large.
Bytes bilevelPng(uint32_t width, uint32_t height);

// A folder of its own under the temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const char* name, const Bytes& bytes) const;

  private:
    std::filesystem::path path_;
};

}  // namespace vem::test
