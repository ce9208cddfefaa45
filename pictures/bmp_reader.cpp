// Windows bitmaps, uncompressed: 1, 4 and 8 bits through a palette, 16 and 32 bits with the
// default or given channel masks, 24 bits blue, green, red; bottom-up or top-down rows. Run-length
// compressed bitmaps are refused.
#include <bit>

#include "pictures/picture_readers.h"

namespace vem::pictures {

namespace {

// The name each failure from this reader carries as its place.
constexpr const char* kPlace = "readBmp";
// The bitmap file header's length; the info header's own size field starts right after it, at
// offset 14.
constexpr std::size_t kFileHeaderBytes = 14;

// Little-endian reads with no bounds check of their own, so every caller first makes sure the
// bytes it asks for are there.
uint32_t le16(std::span<const uint8_t> b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}
uint32_t le32(std::span<const uint8_t> b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

// One colour channel taken from a 16- or 32-bit pixel by its mask and widened to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maxValue = 0;

    // The shift is the mask's lowest set bit, and the maximum is derived from the width of the
    // shifted mask. For example, 0x03E0 gives shift 5 and maximum 31, and 0xFF0000 gives shift 16
    // and maximum 255.
    explicit Channel(uint32_t m) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        maxValue = uint32_t((uint64_t(1) << std::bit_width(mask >> shift)) - 1);
    }
    // A channel with no mask reads as 0; any other sample goes to scaleSample with its maximum.
    uint8_t of(uint32_t pixel) const {
        return maxValue == 0 ? 0 : scaleSample((pixel & mask) >> shift, maxValue);
    }
};

struct BmpLayout {
    uint64_t width = 0;
    int64_t height = 0;  // negative: rows from the top
    uint32_t bitsPerPixel = 0;
    uint32_t compression = 0;
    std::size_t paletteAt = 0;
    // Four bytes per palette entry, set to three for the 12-byte core header.
    std::size_t paletteEntryBytes = 4;
    uint32_t paletteEntries = 0;
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue
    // Offset of the pixel data, read from byte 10 of the file header.
    uint64_t dataAt = 0;
};

Status readLayout(std::span<const uint8_t> b, BmpLayout& l) {
    // Enough bytes for the file header and the info header's size field.
    if (b.size() < kFileHeaderBytes + 4) return truncatedPicture(kPlace);
    l.dataAt = le32(b, 10);
    const uint32_t headerBytes = le32(b, 14);
    // Only the 12-byte core header or headers of 40 bytes and up are accepted; 16 or 20 is
    // refused.
    if (headerBytes != 12 && headerBytes < 40) {
        return unsupportedPicture(kPlace, "header of " + std::to_string(headerBytes) + " bytes");
    }
    // Only the first 40 bytes of a longer header are read, so only those need to be present.
    if (b.size() < kFileHeaderBytes + std::min<uint32_t>(headerBytes, 40)) {
        return truncatedPicture(kPlace);
    }
    if (headerBytes == 12) {
        // The core header's sides are unsigned 16-bit values, so its rows are always bottom-up and
        // its compression stays 0.
        l.width = le16(b, 18);
        l.height = le16(b, 20);
        l.bitsPerPixel = le16(b, 24);
        l.paletteEntryBytes = 3;
    } else {
        // A negative width becomes 0, which acceptSize refuses as having no pixels.
        l.width = uint64_t(std::max<int64_t>(int32_t(le32(b, 18)), 0));
        l.height = int32_t(le32(b, 22));
        l.bitsPerPixel = le16(b, 28);
        l.compression = le32(b, 30);
        l.paletteEntries = le32(b, 46);
    }
    l.paletteAt = kFileHeaderBytes + headerBytes;
    // Compression 3 and 6 carry their channel masks at offset 54; any other nonzero compression is
    // refused.
    if (l.compression == 3 || l.compression == 6) {
        // Masks follow a 40-byte header; longer headers hold them in place.
        const std::size_t masksAt = kFileHeaderBytes + 40;
        if (b.size() < masksAt + 12) return truncatedPicture(kPlace);
        for (int c = 0; c < 3; ++c) l.masks[c] = le32(b, masksAt + 4 * c);
        // With a bare 40-byte header the masks sit between header and palette: three masks, or
        // four for compression 6, so the palette moves past 12 or 16 bytes.
        if (headerBytes == 40) l.paletteAt += l.compression == 3 ? 12 : 16;
    } else if (l.compression != 0) {
        return unsupportedPicture(kPlace, "compression " + std::to_string(l.compression));
    } else if (l.bitsPerPixel == 16) {
        l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
    } else if (l.bitsPerPixel == 32) {
        l.masks[0] = 0xFF0000, l.masks[1] = 0xFF00, l.masks[2] = 0xFF;
    }
    const uint32_t b_ = l.bitsPerPixel;
    const bool masked = b_ == 16 || b_ == 32;
    // Masks are accepted only for 16 or 32 bits per pixel.
    if (!(b_ == 1 || b_ == 4 || b_ == 8 || b_ == 24 || masked) || (l.compression != 0 && !masked)) {
        return unsupportedPicture(kPlace, std::to_string(b_) + " bits per pixel");
    }
    // A palette count of 0, or one too large for the depth, becomes the full 2^bits. For example,
    // 8 bits with 300 entries gives 256, so every index fits the 256-entry table.
    if (b_ <= 8 && (l.paletteEntries == 0 || l.paletteEntries > (1u << b_))) {
        l.paletteEntries = 1u << b_;
    }
    if (b_ > 8) l.paletteEntries = 0;
    return {};
}

// Palette entries are blue, green, red (and a spare byte); entries the file lacks stay black.
void readPalette(std::span<const uint8_t> b, const BmpLayout& l, uint8_t (&rgb)[256][3]) {
    for (uint32_t i = 0; i < l.paletteEntries; ++i) {
        const std::size_t at = l.paletteAt + i * l.paletteEntryBytes;
        if (at + 3 > b.size()) break;
        rgb[i][0] = b[at + 2], rgb[i][1] = b[at + 1], rgb[i][2] = b[at];
    }
}

void readRow(const uint8_t* src, const BmpLayout& l, const uint8_t (&palette)[256][3],
             const Channel (&channels)[3], DecodedPicture& picture, uint8_t* row) {
    const uint32_t bpp = l.bitsPerPixel;
    for (uint32_t x = 0; x < picture.width; ++x) {
        if (bpp <= 8) {
            const std::size_t bit = std::size_t(x) * bpp;
            // Indices are packed from the high bit down. At 4 bits, pixel 3 is bit 12, which is
            // byte 1 with shift 0: the low nibble.
            const uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
            putPixel(picture, row, x, palette[index][0], palette[index][1], palette[index][2]);
        } else if (bpp == 24) {
            const uint8_t* p = src + 3 * std::size_t(x);
            putPixel(picture, row, x, p[2], p[1], p[0]);
        } else {
            const uint8_t* p = src + std::size_t(x) * (bpp / 8);
            // Sixteen-bit pixels read two bytes and 32-bit pixels read four, little-endian.
            uint32_t v = p[0] | uint32_t(p[1]) << 8;
            if (bpp == 32) v |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            putPixel(picture, row, x, channels[0].of(v), channels[1].of(v), channels[2].of(v));
        }
    }
}

}  // namespace

Status readBmp(std::span<const uint8_t> bytes, const ReadRequest& request,
               DecodedPicture& picture) {
    BmpLayout l;
    if (Status s = readLayout(bytes, l); !s.ok()) return s;
    // The height came from a 32-bit field, so negating it cannot overflow.
    const uint64_t rows = uint64_t(l.height < 0 ? -l.height : l.height);
    if (Status s = acceptSize(l.width, rows, request, picture, kPlace); !s.ok()) return s;
    // Sizes are within the limits now (below 2^32 a side), so this arithmetic stays in 64 bits.
    const uint64_t stride = (l.width * l.bitsPerPixel + 31) / 32 * 4;
    // The last row needs only its pixel bytes, not its padding: 9 bytes in that example.
    const uint64_t lastRowBytes = (l.width * l.bitsPerPixel + 7) / 8;
    // The whole pixel area is checked here, so readRow reads without bounds checks. acceptSize
    // refused zero rows, so rows - 1 cannot wrap.
    if (l.dataAt + stride * (rows - 1) + lastRowBytes > bytes.size()) {
        return truncatedPicture(kPlace);
    }
    // A header-only request stops once the size is known, before any allocation.
    if (request.headerOnly) return {};
    if (Status s = allocatePixels(request, picture, kPlace); !s.ok()) return s;
    uint8_t palette[256][3] = {};
    readPalette(bytes, l, palette);
    const Channel channels[3] = {Channel(l.masks[0]), Channel(l.masks[1]), Channel(l.masks[2])};
    for (uint32_t y = 0; y < picture.height; ++y) {
        // A bottom-up file stores output row 0 last.
        const uint64_t stored = l.height < 0 ? y : rows - 1 - y;
        readRow(bytes.data() + l.dataAt + stored * stride, l, palette, channels, picture,
                pixelRow(picture, y));
    }
    return {};
}

}  // namespace vem::pictures
