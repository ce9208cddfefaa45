// CRC-16/XMODEM, one table lookup per byte.
#include "render/writers/crc16_xmodem.h"

#include <array>

namespace vem {

namespace {

// Each entry is its byte, placed in the high half, run through eight shift-and-XOR steps with
// 0x1021. Being constexpr, the table is built at compile time.
constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

}  // namespace

uint16_t crc16Xmodem(const void* data, std::size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The crc's high byte XOR the input byte picks the table entry, and the low byte moves up.
        // Empty input returns the initial 0.
        crc = static_cast<uint16_t>(crc << 8) ^ kTable[(crc >> 8) ^ p[i]];
    }
    return crc;
}

}  // namespace vem
