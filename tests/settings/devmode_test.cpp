#include "settings/devmode.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/document_settings.h"
#include "settings/record_fields.h"
#include "settings/text.h"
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

std::vector<uint8_t> recordBytes(const Devmode& d) {
    const auto* p = reinterpret_cast<const uint8_t*>(&d);
    return {p, p + sizeof d};
}

std::span<uint8_t> bytesOf(Devmode& d) {
    return {reinterpret_cast<uint8_t*>(&d), sizeof d};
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

// A record stored by an older application: a 188-byte public part (layout version 0x0320) with
// our private part right behind it, written out byte by byte. Read back into the current layout,
// every field lands in its member, up to the last one.
TEST(DevmodeRecord, StoredRecordOfTheOldSizeReadsBack) {
    std::vector<uint8_t> stored = expectedTemplate();
    stored.erase(stored.begin() + 188, stored.begin() + 220);
    putU16(stored, 64, 0x0320);
    putU16(stored, 68, 188);
    putU16(stored, 86, 3);                // copies
    putU32(stored, 188 + 2396 - 220, 3);  // language: ZPL
    putAscii16(stored, 188 + 1872 - 220, "~JA");
    putU16(stored, 188 + 2964 - 220, 12);  // the last field: feed after, mm

    Devmode read = devmodeTemplate();
    ASSERT_TRUE(AdaptDevmodeSize(stored, bytesOf(read)).adapted);
    EXPECT_EQ(read.dm.dmSize, 220);
    EXPECT_EQ(read.dm.dmCopies, 3);
    EXPECT_EQ(read.priv.signature, kPrivateSignature);
    EXPECT_EQ(read.priv.languageIndex, 3u);
    EXPECT_EQ(textView(read.priv.userCommands[3], kUserCommandChars), u"~JA");
    EXPECT_EQ(read.priv.feedAfterDistance, 12);
}

// Changes written into the bytes of a record by field name (as --set writes them) read back
// through the record's own members, and touch nothing else but dmFields.
TEST(DevmodeRecord, FieldsWrittenByNameReadBackThroughTheRecord) {
    struct Case {
        const char* assignment;
        std::function<int64_t(const Devmode&)> member;
        int64_t expected;
    };
    const Case cases[] = {
        {"dmCopies=7", [](const Devmode& d) { return d.dm.dmCopies; }, 7},
        {"dmPaperWidth=-2", [](const Devmode& d) { return d.dm.dmPaperWidth; }, -2},
        {"optionFlags=0xFFFFFFFF", [](const Devmode& d) { return d.priv.optionFlags; }, 0xFFFFFFFF},
        {"caContrast=-20", [](const Devmode& d) { return d.priv.colorAdjustment.caContrast; }, -20},
        {"printWidth=70000", [](const Devmode& d) { return d.priv.printWidth; }, 70000},
        {"languageIndex=3", [](const Devmode& d) { return d.priv.languageIndex; }, 3},
        {"feedAfterDistance=-9", [](const Devmode& d) { return d.priv.feedAfterDistance; }, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        const Devmode before = devmodeTemplate();
        std::vector<uint8_t> bytes = recordBytes(before);
        std::string error;
        const auto change = parseFieldChange(c.assignment, error);
        ASSERT_TRUE(change) << error;
        ASSERT_TRUE(applyFieldChange(bytes, *change, error)) << error;
        Devmode after;
        std::memcpy(&after, bytes.data(), sizeof after);
        EXPECT_EQ(c.member(after), c.expected);
        // Put the member back (and dmFields): the rest of the record must be as it was.
        std::vector<uint8_t> undone = recordBytes(after);
        const std::size_t fieldBytes =
            change->field->type == FieldType::I16 || change->field->type == FieldType::U16 ? 2 : 4;
        const std::size_t at =
            (change->field->isPrivate ? sizeof(DEVMODEW) : 0) + change->field->offset;
        const auto original = recordBytes(before);
        std::copy_n(original.begin() + at, fieldBytes, undone.begin() + at);
        std::copy_n(original.begin() + offsetof(DEVMODEW, dmFields), 4,
                    undone.begin() + offsetof(DEVMODEW, dmFields));
        EXPECT_BYTES_EQ(original, undone);
    }
}

}  // namespace
}  // namespace vem
