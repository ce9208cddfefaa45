// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first, no reflection,
// no final XOR ("123456789" gives 0x31C3). Guards the text of a ZPL graphic field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vem {

uint16_t crc16Xmodem(const void* data, std::size_t size);

}  // namespace vem
