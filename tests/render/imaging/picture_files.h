// Encoded pictures for the watermark tests, made on the fly: PNG, JPEG and BMP through
// stb_image_write, a one-pixel GIF by hand, and a large but tiny-to-store PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vem::test {

using Bytes = std::vector<uint8_t>;

// `rgb` holds width x height pixels of red, green, blue.
Bytes pngOf(int width, int height, const Bytes& rgb);
Bytes jpegOf(int width, int height, const Bytes& rgb);
Bytes bmpOf(int width, int height, const Bytes& rgb);  // bottom-up, as most BMP files are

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
