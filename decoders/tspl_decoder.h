// Reads a TSPL stream back into its printed labels.
#pragma once

#include <cstdint>
#include <span>

#include "decoders/bit_plane.h"

namespace vem {

// Text commands are skipped line by line. "CLS" starts a blank label, "BITMAP x,y,w,h,mode,"
// with its w x h data bytes draws into it (x a multiple of 8; mode 0 overwrite or 1 OR), and
// "PRINT" ends it: one page per PRINT, sized to the bitmaps drawn (0 = printed dot, as TSPL
// sends it; undrawn parts are 1). A BITMAP without a following PRINT is a fault.
DecodedStream decodeTspl(std::span<const uint8_t> stream);

}  // namespace vem
