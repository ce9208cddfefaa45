// Reads an ESC/POS stream back into its raster images.
#pragma once

#include <cstdint>
#include <span>

#include "decoders/bit_plane.h"

namespace vem {

// Every command the driver sends is known and skipped; any other byte is a fault. An image is a
// run of GS v 0 bands of one width, separated by nothing but ESC J; a band of fewer than 24
// rows, any other command or the end of the stream ends it. (Two copies with nothing between
// them therefore read as one image.) Only normal-size raster images (m = 0) are accepted.
DecodedStream decodeEscPos(std::span<const uint8_t> stream);

}  // namespace vem
