#include "settings/devmode.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/hex_compare.h"

namespace vem {
namespace {

void putU16(std::vector<uint8_t>& b, std::size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
void putU32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}
void putAscii16(std::vector<uint8_t>& b, std::size_t at, const char* s) {
    for (std::size_t i = 0; s[i]; ++i) b[at + 2 * i] = static_cast<uint8_t>(s[i]);
}

// The template written out from its description, independently of the struct.
std::vector<uint8_t> expectedTemplate() {
    std::vector<uint8_t> b(2968, 0);
    putAscii16(b, 0, "USER");
    putU16(b, 64, 0x0401);
    putU16(b, 66, 0x0600);
    putU16(b, 68, 220);
    putU16(b, 70, 2748);
    putU32(b, 72, 0x0001051F);
    putU16(b, 76, 1);       // orientation
    putU16(b, 78, 256);     // paper size
    putU16(b, 80, 1300);    // paper length
    putU16(b, 82, 786);     // paper width
    putU16(b, 84, 100);     // scale
    putU16(b, 86, 1);       // copies
    putU16(b, 90, 0xFFFC);  // print quality -4
    putU16(b, 92, 1);       // colour
    putU16(b, 94, 1);       // duplex
    putAscii16(b, 102, "USER");
    putU32(b, 172, 786);
    putU32(b, 176, 1300);
    std::memcpy(&b[220], "MDMV", 4);
    putU32(b, 224, 0x1010);
    putU32(b, 228, 0x28);
    putU32(b, 248, 1);
    putU16(b, 260, 24);  // colour adjustment size
    putU16(b, 266, 10000);
    putU16(b, 268, 10000);
    putU16(b, 270, 10000);
    putU16(b, 274, 10000);  // reference white
    return b;
}

TEST(DevmodeRecord, TemplateMatchesStoredLayoutByteForByte) {
    const Devmode& t = devmodeTemplate();
    ASSERT_EQ(sizeof t, 2968u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&t);
    EXPECT_BYTES_EQ(expectedTemplate(), std::span<const uint8_t>(bytes, sizeof t));
    EXPECT_EQ(t.dm.dmSize, 220);
    EXPECT_EQ(t.dm.dmDriverExtra, 2748);
}

TEST(DevmodeRecord, SignatureReadsMDMVInMemory) {
    PrivateDevmode p{};
    p.signature = kPrivateSignature;
    char bytes[4];
    std::memcpy(bytes, &p.signature, 4);
    EXPECT_EQ(std::string(bytes, 4), "MDMV");
}

TEST(DevmodeRecord, LastUserCommandEndsWhereLanguageIndexStarts) {
    const std::size_t start = offsetof(Devmode, priv) + offsetof(PrivateDevmode, userCommands[3]);
    EXPECT_EQ(start, 1872u);
    EXPECT_EQ(start + kUserCommandChars * sizeof(char16_t),
              offsetof(Devmode, priv) + offsetof(PrivateDevmode, languageIndex));
}

}  // namespace
}  // namespace vem
