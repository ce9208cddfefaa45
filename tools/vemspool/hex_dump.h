// Hex dumps of printer data values.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vem::spool {

// 16 bytes a line: the offset, the bytes in hex, and the printable ones as text.
//   00000000  46 4f 52 4d 53 00                                 |FORMS.|
std::string hexDump(std::span<const uint8_t> bytes);

}  // namespace vem::spool
