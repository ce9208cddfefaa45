// Encoded pictures for the watermark tests.
#include "picture_files.h"

#include <zlib.h>

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace vem::test {

namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

void putBig32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void pngChunk(Bytes& out, const char* type, const Bytes& data) {
    putBig32(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBig32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

Bytes pngOf(int width, int height, const Bytes& rgb) {
    Bytes out;
    stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), 3 * width);
    return out;
}

Bytes jpegOf(int width, int height, const Bytes& rgb) {
    Bytes out;
    stbi_write_jpg_to_func(append, &out, width, height, 3, rgb.data(), 95);
    return out;
}

Bytes bmpOf(int width, int height, const Bytes& rgb) {
    Bytes out;
    stbi_write_bmp_to_func(append, &out, width, height, 3, rgb.data());
    return out;
}

Bytes blackPixelGif() {
    return {
        'G',  'I', 'F',  '8',  '9', 'a', 1, 0, 1, 0,  // logical screen 1 x 1
        0x80, 0,   0,                                 // global palette of 2 entries
        0,    0,   0,    255,  255, 255,              // black, white
        0x2C, 0,   0,    0,    0,   1,   0, 1, 0, 0,  // image 1 x 1 at 0, 0
        2,    2,   0x44, 0x01, 0,                     // LZW: clear, index 0, end
        0x3B,
    };
}

Bytes bilevelPng(uint32_t width, uint32_t height) {
    const std::size_t rowBytes = 1 + (width + 7) / 8;  // filter byte, then the packed row
    const Bytes raw(rowBytes * height, 0);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        throw std::runtime_error("compress failed");
    }
    packed.resize(packedSize);
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBig32(header, width);
    putBig32(header, height);
    header.insert(header.end(), {1, 0, 0, 0, 0});  // 1 bit, greyscale, no interlace
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", packed);
    pngChunk(out, "IEND", {});
    return out;
}

TempFolder::TempFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("vem-imaging-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::write(const char* name, const Bytes& bytes) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace vem::test
