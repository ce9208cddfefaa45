// Reads a ZPL stream back into the images of its label formats.
#pragma once

#include <cstdint>
#include <span>

#include "decoders/bit_plane.h"

namespace vem {

// Commands other than ^XA, ^XZ, ^FO and ^GF are skipped. Each format (^XA ... ^XZ) that holds
// graphic fields gives one page: the fields placed at their ^FO positions (x a multiple of 8)
// on a blank plane sized to them, 1 = printed dot. Fields must be "^GFA,b,c,d,:Z64:" with a
// well-formed Base64 text, a matching CRC-16/XMODEM and zlib data of exactly b bytes.
DecodedStream decodeZpl(std::span<const uint8_t> stream);

}  // namespace vem
