// Before a PNG, JPEG or GIF goes to the system's decoder: a walk over the file's chunks, markers
// or blocks that checks the declared sizes against the limits and that the file is whole. The
// system decoder may allocate for the declared size as soon as it sees the header, and it tells
// a cut-off file apart from a damaged one differently on every version.
#include "pictures/picture_readers.h"

namespace vem::pictures {

namespace {

constexpr const char* kPlace = "checkContainer";

uint32_t be16(std::span<const uint8_t> b, std::size_t at) {
    return uint32_t(b[at]) << 8 | b[at + 1];
}
uint32_t be32(std::span<const uint8_t> b, std::size_t at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}
uint32_t le16(std::span<const uint8_t> b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}

// Chunks from the signature to IEND; the size from IHDR.
Status walkPng(std::span<const uint8_t> b, const ReadRequest& request, DecodedPicture& picture) {
    bool sized = false;
    for (std::size_t at = 8;;) {
        if (b.size() - at < 8) return truncatedPicture(kPlace);
        const uint32_t length = be32(b, at);
        if (length > 0x7FFFFFFFu) return damagedPicture(kPlace, "chunk length");
        const bool header = std::equal(b.begin() + at + 4, b.begin() + at + 8, "IHDR");
        const bool end = std::equal(b.begin() + at + 4, b.begin() + at + 8, "IEND");
        if (!sized && !header) return damagedPicture(kPlace, "no IHDR first");
        if (b.size() - at - 8 < uint64_t(length) + 4) return truncatedPicture(kPlace);
        if (header && !sized) {
            if (length != 13) return damagedPicture(kPlace, "IHDR length");
            Status s = acceptSize(be32(b, at + 8), be32(b, at + 12), request, picture, kPlace);
            if (!s.ok()) return s;
            sized = true;
        }
        if (end) return {};
        at += 8 + std::size_t(length) + 4;
    }
}

// Markers to EOI, stepping over segments and entropy-coded data; the size from the frame header.
Status walkJpeg(std::span<const uint8_t> b, const ReadRequest& request, DecodedPicture& picture) {
    bool sized = false;
    std::size_t at = 2;
    for (;;) {
        if (at >= b.size()) return truncatedPicture(kPlace);
        if (b[at] != 0xFF) return damagedPicture(kPlace, "no marker where one belongs");
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return truncatedPicture(kPlace);
        const uint8_t marker = b[at++];
        if (marker == 0xD9) return sized ? Status{} : damagedPicture(kPlace, "no frame");
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (b.size() - at < 2) return truncatedPicture(kPlace);
        const std::size_t length = be16(b, at);
        if (length < 2) return damagedPicture(kPlace, "segment length");
        if (b.size() - at < length) return truncatedPicture(kPlace);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && !sized) {
            if (length < 8) return damagedPicture(kPlace, "frame header");
            Status s = acceptSize(be16(b, at + 5), be16(b, at + 3), request, picture, kPlace);
            if (!s.ok()) return s;
            sized = true;
        }
        at += length;
        if (marker != 0xDA) continue;
        if (!sized) return damagedPicture(kPlace, "scan before the frame header");
        // Entropy-coded data runs to the next marker that is neither a stuffed zero nor a restart.
        while (at + 1 < b.size() &&
               !(b[at] == 0xFF && b[at + 1] != 0 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7))) {
            ++at;
        }
        if (at + 1 >= b.size()) return truncatedPicture(kPlace);
    }
}

// Sub-blocks up to the empty one; false when the file ends first.
bool skipSubBlocks(std::span<const uint8_t> b, std::size_t& at) {
    while (at < b.size()) {
        const std::size_t n = b[at++];
        if (n == 0) return true;
        if (b.size() - at < n) return false;
        at += n;
    }
    return false;
}

// Blocks to the end of the first frame; the size from the screen, and the frame held to the limits.
Status walkGif(std::span<const uint8_t> b, const ReadRequest& request, DecodedPicture& picture) {
    if (b.size() < 13) return truncatedPicture(kPlace);
    const uint32_t screenWidth = le16(b, 6), screenHeight = le16(b, 8);
    std::size_t at = 13 + ((b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0);
    for (;;) {
        if (at >= b.size()) return truncatedPicture(kPlace);
        const uint8_t kind = b[at++];
        if (kind == 0x21) {
            if (++at > b.size() || !skipSubBlocks(b, at)) return truncatedPicture(kPlace);
            continue;
        }
        if (kind != 0x2C) return damagedPicture(kPlace, "no image");
        if (b.size() - at < 9) return truncatedPicture(kPlace);
        const uint32_t left = le16(b, at), top = le16(b, at + 2);
        const uint32_t width = le16(b, at + 4), height = le16(b, at + 6);
        const uint8_t flags = b[at + 8];
        DecodedPicture frame;
        if (Status s = acceptSize(width, height, request, frame, kPlace); !s.ok()) return s;
        const bool screen = screenWidth && screenHeight;
        Status s = acceptSize(screen ? screenWidth : left + width,
                              screen ? screenHeight : top + height, request, picture, kPlace);
        if (!s.ok()) return s;
        at += 9 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0);
        if (++at > b.size() || !skipSubBlocks(b, at)) return truncatedPicture(kPlace);
        return {};
    }
}

}  // namespace

Status checkContainer(std::span<const uint8_t> bytes, const ReadRequest& request,
                      DecodedPicture& picture) {
    switch (detectFormat(bytes)) {
        case PictureFormat::Png:
            return walkPng(bytes, request, picture);
        case PictureFormat::Jpeg:
            return walkJpeg(bytes, request, picture);
        case PictureFormat::Gif:
            return walkGif(bytes, request, picture);
        default:
            return damagedPicture(kPlace, "not a PNG, JPEG or GIF");
    }
}

}  // namespace vem::pictures
