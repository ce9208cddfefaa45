// The decoders refuse malformed streams with a message instead of misreading them.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "decoders/escpos_decoder.h"
#include "decoders/tspl_decoder.h"
#include "decoders/vml_decoder.h"
#include "decoders/zpl_decoder.h"
#include "tests/support/hex_compare.h"

namespace vem::test {
namespace {

// Views the string's characters as bytes without copying, so the span is valid only while the
// string lives; each call here passes a string that outlives the decode it feeds.
std::span<const uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// CRC-16/XMODEM as four hex digits, computed the slow way.
std::string crcOf(const std::string& text) {
    // The register starts at 0 and each byte enters its high half, most significant bit first,
    // against the polynomial 0x1021. For example, crcOf("") gives "0000" because the loop never
    // runs.
    uint16_t c = 0;
    for (unsigned char ch : text) {
        c ^= static_cast<uint16_t>(ch << 8);
        for (int i = 0; i < 8; ++i)
            c = static_cast<uint16_t>(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
    }
    // Five characters: four hex digits and the closing NUL. A 16-bit value never needs more than
    // four digits.
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", c);
    return hex;
}

// A one-row, one-byte white ZPL field (zlib of a single 0 byte) and its CRC.
const std::string kField = "^FO0,0^GFA,1,1,1,:Z64:eJxjAAAAAQAB:";

TEST(Decoders, MalformedStreamsAreReported) {
    struct Case {
        const char* name;
        DecodedStream (*decode)(std::span<const uint8_t>);
        std::string stream;
        const char* error;  // a part of the message
    };
    // The CRC covers only the Base64 payload between :Z64: and the closing colon, which is the
    // same text kField carries, so appending it after kField completes a well-formed field.
    const std::string crc = crcOf("eJxjAAAAAQAB");
    // Each stream breaks one rule. Streams holding NUL bytes are built with an explicit length,
    // since a literal would end at the first NUL. ZplBadBase64 takes its CRC over the damaged
    // payload, so only the Base64 check can fail. ZplWrongSize declares 2 bytes over kField's
    // 1-byte payload, so the error comes from inflating.
    const Case cases[] = {
        {"EscPosUnknownCommand", decodeEscPos, "\x1B\x40\x07", "unknown command"},
        {"EscPosBandCutShort", decodeEscPos, std::string("\x1D\x76\x30\x00\x02\x00\x02\x00\xAA", 9),
         "cut short"},
        {"EscPosScaledImage", decodeEscPos, std::string("\x1D\x76\x30\x01\x01\x00\x01\x00\x00", 9),
         "scaled"},
        {"TsplBitmapCutShort", decodeTspl, "CLS\r\n\r\nBITMAP 0,0,2,2,1,abc", "cut short"},
        {"TsplBitmapNotPrinted", decodeTspl, "CLS\r\n\r\nBITMAP 0,0,1,1,1,a", "without PRINT"},
        {"TsplBadParameters", decodeTspl, "\r\nBITMAP 0,x,1,1,1,a", "malformed"},
        {"ZplWrongCrc", decodeZpl, "^XA" + kField + "0000\r\n^XZ", "CRC"},
        {"ZplBadBase64", decodeZpl,
         "^XA^FO0,0^GFA,1,1,1,:Z64:eJx*AAAAAQAB:" + crcOf("eJx*AAAAAQAB") + "^XZ", "Base64"},
        {"ZplFieldOutsideFormat", decodeZpl, kField + crc, "outside a format"},
        {"ZplUnterminatedFormat", decodeZpl, "^XA" + kField + crc, "without ^XZ"},
        {"ZplWrongSize", decodeZpl, "^XA^FO0,0^GFA,2,2,1,:Z64:eJxjAAAAAQAB:" + crc + "^XZ",
         "inflate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error is matched as a substring, so the wording around the quoted part may change
        // without breaking the test.
        const DecodedStream result = c.decode(asBytes(c.stream));
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
    // The well-formed field decodes.
    const auto good = decodeZpl(asBytes("^XA" + kField + crc + "\r\n^XZ"));
    // ASSERT rather than EXPECT, because the checks below index pages[0].
    ASSERT_TRUE(good.ok()) << good.error;
    ASSERT_EQ(good.pages.size(), 1u);
    EXPECT_EQ(good.pages[0].bits, std::vector<uint8_t>{0});
}

// The three variants of the good record each differ in one place: byte 22 set to 3, the last byte
// dropped, or the first byte replaced by 'X'. Each must be refused.
TEST(Decoders, MalformedVmlRecordsAreReported) {
    const auto good =
        fromHex("53 49 5A 00 08 00 01 00 00 00 00 00 02 00 1D 76 30 00 03 00 01 00 02 00 81");
    ASSERT_TRUE(decodeVmlPageRecord(good).ok()) << decodeVmlPageRecord(good).error;
    auto wrongCount = good;
    wrongCount[22] = 3;
    auto truncated = good;
    truncated.erase(truncated.end() - 1);
    auto notSiz = good;
    notSiz[0] = 'X';
    for (const auto& record : {wrongCount, truncated, notSiz}) {
        EXPECT_FALSE(decodeVmlPageRecord(record).ok());
    }
    // Two short reference streams that the reference decoder must refuse.
    EXPECT_FALSE(decodeVmlReferences(fromHex("1D 1D 76 76 01 00 00")).ok());
    EXPECT_FALSE(decodeVmlReferences(fromHex("1B 40")).ok());
}

}  // namespace
}  // namespace vem::test
