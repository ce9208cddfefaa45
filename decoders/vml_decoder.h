// Reads VML hand-over records and the spooler stream of references back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "decoders/bit_plane.h"

namespace vem {

// A page record: "SIZ", its header fields and the image (1 = printed dot).
struct VmlPageRecord {
    uint8_t mediaType = 0;
    uint16_t paperWidthDots = 0;
    uint16_t gapDots = 0;
    uint16_t gapOffsetDots = 0;
    uint16_t pageNumber = 0;
    BitPlane image;
    std::string error;  // empty when the record is well formed

    bool ok() const { return error.empty(); }
};

// Checks every field: the image command, the encoded row size against the rows, the record
// length, and each row's dot count against its bytes.
VmlPageRecord decodeVmlPageRecord(std::span<const uint8_t> record);

// The record sizes named by a spooler stream that must hold nothing but 8-byte references
// (1D 1D 76 76, 32-bit size). `error` set as in DecodedStream.
struct VmlReferences {
    std::vector<uint32_t> recordSizes;
    std::string error;

    bool ok() const { return error.empty(); }
};
VmlReferences decodeVmlReferences(std::span<const uint8_t> stream);

}  // namespace vem
