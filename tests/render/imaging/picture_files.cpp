// Encoded pictures for the picture and watermark tests.
#include "picture_files.h"

#include <zlib.h>

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <wincodec.h>
#include <windows.h>
#else
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#endif

namespace vem::test {

namespace {

// Most significant byte first, as PNG needs for chunk lengths, CRCs and IHDR sizes.
void putBig32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Least significant byte first, writing `bytes` bytes, for the little-endian BMP and GIF fields.
void putLittle(Bytes& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length counts only the data, but the CRC covers the four type bytes plus the data, so both
// go into `body` before the CRC is taken. IEND, for example, gets length 0 and a CRC over just
// "IEND".
void pngChunk(Bytes& out, const char* type, const Bytes& data) {
    putBig32(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBig32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

Bytes deflated(const Bytes& raw) {
    // compressBound gives the worst-case size; the buffer is then cut to what compress reports and
    // a failure throws.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        throw std::runtime_error("compress failed");
    }
    packed.resize(packedSize);
    return packed;
}

// PNG colour types 2 (RGB), 4 (grey and alpha) and 6 (RGBA) have several samples per pixel; grey
// (0) and palette (3) have one.
int channelsOf(int colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

// The rows of the filtered data stream (filter 0 before each row), in Adam7 order when interlaced.
Bytes pngRows(const PngOptions& s) {
    const std::size_t pixelBits = std::size_t(s.bitDepth) * channelsOf(s.colourType);
    // Bits per row are rounded up to whole bytes: width 5 at 1-bit grey needs (5 + 7) / 8 = 1
    // byte.
    const std::size_t rowBytes = (s.width * pixelBits + 7) / 8;
    Bytes raw;
    if (!s.interlaced) {
        for (uint32_t y = 0; y < s.height; ++y) {
            raw.push_back(0);
            // `samples` must hold `height` packed rows of `rowBytes` each, with no padding between
            // them.
            raw.insert(raw.end(), s.samples.begin() + y * rowBytes,
                       s.samples.begin() + (y + 1) * rowBytes);
        }
        return raw;
    }
    // The interlaced path copies each pixel as `pixelBytes` whole bytes taken from its place in
    // the packed rows.
    const std::size_t pixelBytes = pixelBits / 8;
    static constexpr uint32_t x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr uint32_t y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < 7; ++pass) {
        // A pass whose first column lies past the width adds no rows and no filter bytes. With
        // width 4, pass 1, which starts at x = 4, is skipped.
        if (x0[pass] >= s.width) continue;
        for (uint32_t y = y0[pass]; y < s.height; y += dy[pass]) {
            raw.push_back(0);
            for (uint32_t x = x0[pass]; x < s.width; x += dx[pass]) {
                const auto at = s.samples.begin() + y * rowBytes + x * pixelBytes;
                raw.insert(raw.end(), at, at + pixelBytes);
            }
        }
    }
    return raw;
}

// One LZW code per pixel, with a clear code often enough that the code width never grows.
Bytes gifLzw(const Bytes& indices, int minCodeSize) {
    // Codes are minCodeSize + 1 bits wide. Sending a clear code before every `clear - 2` pixels
    // keeps the decoder's next free table entry below 1 << width, so the width stays fixed. For
    // example, minCodeSize 2 gives clear 4, end 5, 3-bit codes and a clear every two pixels.
    const uint32_t clear = 1u << minCodeSize, end = clear + 1;
    const int width = minCodeSize + 1;
    const std::size_t perClear = clear - 2;
    Bytes packed;
    uint32_t bits = 0;
    int used = 0;
    // Codes are packed least significant bit first, and each full byte is flushed as soon as it is
    // complete.
    const auto put = [&](uint32_t code) {
        bits |= code << used;
        for (used += width; used >= 8; used -= 8, bits >>= 8) packed.push_back(uint8_t(bits));
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % perClear == 0) put(clear);
        put(indices[i]);
    }
    put(end);
    // Leftover bits of the last code go into a final byte whose high bits are zero.
    if (used > 0) packed.push_back(uint8_t(bits));
    Bytes blocks;
    // GIF image data is split into sub-blocks of at most 255 bytes, each led by its length, and a
    // zero-length block ends the data.
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        blocks.push_back(uint8_t(n));
        blocks.insert(blocks.end(), packed.begin() + at, packed.begin() + at + n);
    }
    blocks.push_back(0);
    return blocks;
}

Bytes bmpHeaders(int width, int height, int bits, uint32_t compression, const Bytes& extra,
                 std::size_t dataBytes, bool topDown) {
    // Pixel data starts after the 14-byte file header, the 40-byte info header and any palette or
    // masks. A 24-bit file with nothing extra starts at 54.
    const uint32_t dataAt = 14 + 40 + uint32_t(extra.size());
    Bytes out = {'B', 'M'};
    putLittle(out, dataAt + uint32_t(dataBytes), 4);
    putLittle(out, 0, 4);
    putLittle(out, dataAt, 4);
    putLittle(out, 40, 4);
    putLittle(out, uint32_t(width), 4);
    // A negative height marks rows stored top-down.
    putLittle(out, uint32_t(topDown ? -height : height), 4);
    putLittle(out, 1, 2);
    putLittle(out, uint32_t(bits), 2);
    putLittle(out, compression, 4);
    putLittle(out, uint32_t(dataBytes), 4);
    putLittle(out, 2835, 4);
    putLittle(out, 2835, 4);
    // Colours used and colours important are left at 0 here; bmpIndexed overwrites the first of
    // them afterwards.
    putLittle(out, 0, 4);
    putLittle(out, 0, 4);
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// Rows of `rowBytes` each, produced by `row(y, out)`, stored bottom-up unless `topDown`.
template <typename RowFn>
Bytes bmpData(int width, int height, int bits, bool topDown, RowFn row) {
    // Each row is padded to a multiple of four bytes: width 5 at 24 bits is 120 bits, so (120 +
    // 31) / 32 * 4 = 16 bytes.
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    Bytes data(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        // `y` counts image rows from the top; bottom-up storage puts row 0 last in the data.
        const int stored = topDown ? y : height - 1 - y;
        row(y, data.data() + stored * stride);
    }
    return data;
}

}  // namespace

Bytes pngFrom(const PngOptions& s) {
    // The file starts with the PNG signature and is followed by IHDR, which holds width, height,
    // depth, colour type, compression 0, filter 0 and the interlace flag.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBig32(header, s.width);
    putBig32(header, s.height);
    header.insert(header.end(), {uint8_t(s.bitDepth), uint8_t(s.colourType), 0, 0,
                                 uint8_t(s.interlaced ? 1 : 0)});
    pngChunk(out, "IHDR", header);
    // PLTE and tRNS are written only when given, and before the image data. The whole filtered
    // stream goes into a single IDAT.
    if (!s.palette.empty()) pngChunk(out, "PLTE", s.palette);
    if (!s.transparency.empty()) pngChunk(out, "tRNS", s.transparency);
    pngChunk(out, "IDAT", deflated(pngRows(s)));
    pngChunk(out, "IEND", {});
    return out;
}

Bytes pngOf(int width, int height, const Bytes& rgb) {
    // 8-bit RGB (colour type 2), not interlaced, with no palette or transparency.
    return pngFrom({uint32_t(width), uint32_t(height), 8, 2, rgb, {}, {}, false});
}

Bytes bilevelPng(uint32_t width, uint32_t height) {
    // 1-bit grey with every sample 0, so each packed row is (width + 7) / 8 bytes.
    return pngFrom(
        {width, height, 1, 0, Bytes((width + 7) / 8 * std::size_t(height), 0), {}, {}, false});
}

Bytes jpegOf(int width, int height, const Bytes& rgb) {
    return jpegFrom(width, height, rgb, {});
}

Bytes bmpOf(int width, int height, const Bytes& rgb) {
    // Stored bottom-up, and each pixel is turned from RGB order to the BGR order BMP uses.
    const Bytes data = bmpData(width, height, 24, false, [&](int y, uint8_t* out) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[3 * (std::size_t(y) * width + x)];
            out[3 * x] = p[2], out[3 * x + 1] = p[1], out[3 * x + 2] = p[0];
        }
    });
    Bytes out = bmpHeaders(width, height, 24, 0, {}, data.size(), false);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes bmpIndexed(int width, int height, int bits, const Bytes& palette, const Bytes& indices,
                 bool topDown) {
    Bytes table;
    // RGB palette triples become BGR quads with a zero fourth byte; a trailing incomplete triple
    // is ignored.
    for (std::size_t i = 0; i + 2 < palette.size(); i += 3) {
        table.insert(table.end(), {palette[i + 2], palette[i + 1], palette[i], 0});
    }
    const Bytes data = bmpData(width, height, bits, topDown, [&](int y, uint8_t* out) {
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = std::size_t(x) * bits;
            // Indices are packed from the most significant bit. With 4 bits, x = 0 shifts by 4 and
            // x = 1 by 0. The data is zero-filled first, so OR-ing is enough.
            out[bit / 8] |= indices[std::size_t(y) * width + x] << (8 - bits - bit % 8);
        }
    });
    Bytes out = bmpHeaders(width, height, bits, 0, table, data.size(), topDown);
    out.insert(out.end(), data.begin(), data.end());
    // The palette size is given explicitly, as many writers do.
    const uint32_t entries = uint32_t(palette.size() / 3);
    // Offset 46 is the colours-used field (14 + 32). It is set after the headers are built.
    for (int i = 0; i < 4; ++i) out[46 + i] = uint8_t(entries >> (8 * i));
    return out;
}

Bytes bmpMasked(int width, int height, int bits, const Bytes& rgb, bool topDown) {
    Bytes masks;
    // 16-bit pixels use bitfield compression (3) with 5-6-5 red, green and blue masks after the
    // info header. 32-bit pixels are plain BGR plus a zero byte, with compression 0.
    if (bits == 16) {
        putLittle(masks, 0xF800, 4);
        putLittle(masks, 0x07E0, 4);
        putLittle(masks, 0x001F, 4);
    }
    const Bytes data = bmpData(width, height, bits, topDown, [&](int y, uint8_t* out) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[3 * (std::size_t(y) * width + x)];
            if (bits == 16) {
                // Each channel keeps only its top bits: white (255, 255, 255) packs to 0xFFFF.
                const uint32_t v = (p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3;
                out[2 * x] = uint8_t(v), out[2 * x + 1] = uint8_t(v >> 8);
            } else {
                out[4 * x] = p[2], out[4 * x + 1] = p[1], out[4 * x + 2] = p[0];
                out[4 * x + 3] = 0;
            }
        }
    });
    Bytes out = bmpHeaders(width, height, bits, bits == 16 ? 3 : 0, masks, data.size(), topDown);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes gifOf(int width, int height, const Bytes& palette, const Bytes& indices, int transparentIndex,
            bool interlaced) {
    int depth = 1;  // palette of 2^depth entries
    while ((3u << depth) < palette.size()) ++depth;
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    putLittle(out, uint32_t(width), 2);
    putLittle(out, uint32_t(height), 2);
    // The 0x80 flag marks a global colour table, and the low three bits hold depth - 1. The table
    // is then zero-padded to 2^depth entries.
    out.insert(out.end(), {uint8_t(0x80 | (depth - 1)), 0, 0});
    Bytes table = palette;
    table.resize(3u << depth, 0);
    out.insert(out.end(), table.begin(), table.end());
    if (transparentIndex >= 0) {
        // A graphic control extension whose flag byte 1 marks `transparentIndex` as transparent.
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(transparentIndex), 0});
    }
    // Image descriptor: left and top are both 0, the size is repeated, and 0x40 flags interlaced
    // row order.
    out.push_back(0x2C);
    putLittle(out, 0, 4);
    putLittle(out, uint32_t(width), 2);
    putLittle(out, uint32_t(height), 2);
    out.push_back(interlaced ? 0x40 : 0);
    Bytes stored;
    if (interlaced) {
        // GIF interlacing stores every eighth row from 0, then every eighth from 4, then every
        // fourth from 2, then every second from 1.
        static constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = start[pass]; y < height; y += step[pass]) {
                stored.insert(stored.end(), indices.begin() + y * width,
                              indices.begin() + (y + 1) * width);
            }
        }
    } else {
        stored = indices;
    }
    // The LZW minimum code size is never below 2, even for a two-entry palette.
    const int minCodeSize = std::max(depth, 2);
    out.push_back(uint8_t(minCodeSize));
    const Bytes data = gifLzw(stored, minCodeSize);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x3B);
    return out;
}

#ifdef _WIN32
// The system's JPEG encoder; it writes baseline files only, so `progressive` is not honoured.
Bytes jpegFrom(int width, int height, const Bytes& pixels, const JpegOptions& options) {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWICImagingFactory* factory = nullptr;
    IStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* properties = nullptr;
    const int channels = options.grey ? 1 : 3;
    Bytes bgr(pixels);
    // RGB is swapped to BGR in place only for colour images; grey pixels are passed as they are.
    for (std::size_t i = 0; channels == 3 && i + 2 < bgr.size(); i += 3)
        std::swap(bgr[i], bgr[i + 2]);
    WICPixelFormatGUID format =
        options.grey ? GUID_WICPixelFormat8bppGray : GUID_WICPixelFormat24bppBGR;
    bool ok =
        SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, &properties)) &&
        SUCCEEDED(frame->Initialize(properties)) &&
        SUCCEEDED(frame->SetSize(UINT(width), UINT(height))) &&
        SUCCEEDED(frame->SetPixelFormat(&format)) &&
        format == (options.grey ? GUID_WICPixelFormat8bppGray : GUID_WICPixelFormat24bppBGR) &&
        SUCCEEDED(frame->WritePixels(UINT(height), UINT(width * channels), UINT(bgr.size()),
                                     bgr.data())) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    Bytes out;
    ULARGE_INTEGER size{};
    LARGE_INTEGER zero{};
    // Seeking by zero from the current position reports how many bytes were written; the stream is
    // then rewound and read back in full.
    if (ok && SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &size)) &&
        SUCCEEDED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
        out.resize(std::size_t(size.QuadPart));
        ULONG read = 0;
        ok = SUCCEEDED(stream->Read(out.data(), ULONG(out.size()), &read)) && read == out.size();
    }
    // Interfaces are released in reverse order of creation, and ones never created stay null and
    // are skipped.
    for (IUnknown* p : {static_cast<IUnknown*>(properties), static_cast<IUnknown*>(frame),
                        static_cast<IUnknown*>(encoder), static_cast<IUnknown*>(stream),
                        static_cast<IUnknown*>(factory)}) {
        if (p) p->Release();
    }
    // CoUninitialize is called only when CoInitializeEx succeeded, which balances the two calls.
    if (SUCCEEDED(init)) CoUninitialize();
    if (!ok || out.empty()) throw std::runtime_error("JPEG encoding failed");
    return out;
}
#else
Bytes jpegFrom(int width, int height, const Bytes& pixels, const JpegOptions& options) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);  // the default handler ends the test on failure
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and updates `buffer` and `size` as compression goes on.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = options.grey ? 1 : 3;
    c.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&c, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // `pixels` must hold tightly packed rows of width times components bytes.
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) +
                       std::size_t(c.next_scanline) * width * c.input_components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    // The memory destination's buffer is freed only after the compressor is destroyed.
    std::free(buffer);
    return out;
}
#endif

Bytes blackPixelGif() {
    // Palette entry 0 is black and entry 1 is white; the single pixel uses index 0.
    return gifOf(1, 1, {0, 0, 0, 255, 255, 255}, {0});
}

TempFolder::TempFolder() {
    std::random_device seed;
    // A random number is added to the folder name so that separate runs get separate folders.
    path_ = std::filesystem::temp_directory_path() / ("vem-imaging-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::write(const char* name, const Bytes& bytes) const {
    const auto file = path_ / name;
    // Writes in binary mode, replacing any file of the same name, and returns the full path.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace vem::test
