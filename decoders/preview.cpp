// The printed pages of a stream in any of the four languages, and their layout on a paper strip.
#include "decoders/preview.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "decoders/escpos_decoder.h"
#include "decoders/tspl_decoder.h"
#include "decoders/vml_decoder.h"
#include "decoders/zpl_decoder.h"

namespace vem {

namespace {

// Turns the bytes of each printer language into pages where 1 means ink. ESC/POS, TSPL and ZPL
// pass through their decoders and then fromDecoded, which inverts TSPL and turns it a half turn
// when the stream asks for that. VML pages come from page records, taken either from the hand-over
// folder or by scanning a capture file. PreviewStrip works out each page's paper top and the
// widest paper once, in its constructor. row then paints any picture row on demand from these, and
// at builds a whole row to read a single pixel.
constexpr std::size_t kVmlHeaderSize = 22;

uint16_t get16(std::span<const uint8_t> s, std::size_t at) {
    // Little-endian: the bytes 0x34, 0x12 give 0x1234; the caller keeps at + 1 in range.
    return static_cast<uint16_t>(s[at] | s[at + 1] << 8);
}

uint8_t reversedBits(uint8_t b) {
    // Nibbles swap, then bit pairs, then single bits: 0x01 becomes 0x10, then 0x40, then 0x80.
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// A TSPL printer told "DIRECTION 0" prints the label buffer upside down as the label comes out
// (the reason the driver turns TSPL pages a half turn first), so the label as it is read is the
// buffer turned back. The stream's first DIRECTION decides; without one the buffer is shown as
// it is.
bool tsplPrintsTurned(std::span<const uint8_t> stream) {
    const std::string_view text(reinterpret_cast<const char*>(stream.data()), stream.size());
    const std::size_t at = text.find("DIRECTION ");
    // Only the first "DIRECTION " counts; at + 10 is at most the text size, so substr yields an
    // empty view rather than throwing at the end.
    return at != std::string_view::npos && text.substr(at + 10, 1) == "0";
}

PrintedPages fromDecoded(DecodedStream decoded, bool tspl, bool turned) {
    // A fault discards every page decoded before it.
    PrintedPages result{{}, std::move(decoded.error)};
    if (!result.ok()) return result;
    for (BitPlane& page : decoded.pages) {
        if (page.bits.empty()) continue;
        // TSPL prints 0 bits; every picture here shows 1 as ink.
        if (tspl) {
            for (uint8_t& b : page.bits) b = static_cast<uint8_t>(~b);
        }
        // Rows are whole bytes, so a half turn reverses the bytes and the bits in each.
        if (turned) {
            // Reversing the vector reverses the row order and the bytes in each row; the bit
            // reversal then mirrors the dots within each byte. E.g. two one-byte rows 0x80, 0x00
            // become 0x00, 0x01, so the top-left dot ends bottom-right.
            std::reverse(page.bits.begin(), page.bits.end());
            for (uint8_t& b : page.bits) b = reversedBits(b);
        }
        result.pages.push_back(std::move(page));
    }
    return result;
}

// The size of a well-formed page record starting at `at`, or 0.
std::size_t vmlRecordAt(std::span<const uint8_t> s, std::size_t at) {
    const uint8_t image[] = {0x1D, 0x76, 0x30, 0x00};
    // Callers keep at below the size, so the subtraction cannot wrap; "SIZ" must open the header
    // and GS v 0 with m = 0 must sit at offset 14.
    if (s.size() - at < kVmlHeaderSize || std::memcmp(s.data() + at, "SIZ", 3) != 0 ||
        std::memcmp(s.data() + at + 14, image, 4) != 0) {
        return 0;
    }
    // E.g. 48 at offset 6 and 100 at offset 18 give 22 + 4800 = 4822 bytes.
    const std::size_t size = kVmlHeaderSize + std::size_t{get16(s, at + 6)} * get16(s, at + 18);
    if (size > s.size() - at) return 0;
    // A full decode is run, so a header over bad data counts as command text.
    return decodeVmlPageRecord(s.subspan(at, size)).ok() ? size : 0;
}

PrintedPages vmlPages(std::span<const uint8_t> stream,
                      std::span<const std::vector<uint8_t>> records) {
    PrintedPages result;
    std::vector<std::vector<uint8_t>> captured;
    const uint8_t mark[] = {0x1D, 0x1D, 0x76, 0x76};
    if (stream.size() < 4 || std::memcmp(stream.data(), mark, 4) != 0) {
        // No references: a capture file, which holds the records themselves.
        captured = vmlCaptureRecords(stream);
        // `records` now views `captured`, which outlives its use in this function.
        records = captured;
    } else {
        const VmlReferences refs = decodeVmlReferences(stream);
        if (!refs.ok()) return {{}, refs.error};
        // Extra records in the folder are allowed and cut off at the end of this branch; too few
        // is a fault.
        if (refs.recordSizes.size() > records.size()) {
            return {{},
                    "the stream refers to " + std::to_string(refs.recordSizes.size()) +
                        " page records, the hand-over folder holds " +
                        std::to_string(records.size()) + " of the job"};
        }
        for (std::size_t i = 0; i < refs.recordSizes.size(); ++i) {
            // Sizes are compared in order and the first mismatch is reported, numbered from 1.
            if (refs.recordSizes[i] != records[i].size()) {
                return {{},
                        "page record " + std::to_string(i + 1) + " holds " +
                            std::to_string(records[i].size()) + " bytes, the stream names " +
                            std::to_string(refs.recordSizes[i])};
            }
        }
        records = records.first(refs.recordSizes.size());
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        VmlPageRecord page = decodeVmlPageRecord(records[i]);
        // One bad record fails the whole stream.
        if (!page.ok()) return {{}, "page record " + std::to_string(i + 1) + " " + page.error};
        if (!page.image.bits.empty()) result.pages.push_back(std::move(page.image));
    }
    return result;
}

}  // namespace

std::optional<PrinterLanguage> printerLanguageNamed(std::string_view name) {
    if (name == "vml") return PrinterLanguage::Vml;
    if (name == "escpos") return PrinterLanguage::EscPos;
    if (name == "tspl") return PrinterLanguage::Tspl;
    if (name == "zpl") return PrinterLanguage::Zpl;
    return std::nullopt;
}

std::optional<PrinterLanguage> printerLanguageOfIndex(uint32_t languageIndex) {
    // Indices 0 to 3 match the enumerator values.
    if (languageIndex > 3) return std::nullopt;
    return static_cast<PrinterLanguage>(languageIndex);
}

std::vector<std::vector<uint8_t>> vmlCaptureRecords(std::span<const uint8_t> capture) {
    std::vector<std::vector<uint8_t>> records;
    std::size_t at = 0;
    // The scan advances a byte at a time until a whole record matches, then skips past that
    // record.
    while (at < capture.size()) {
        if (const std::size_t size = vmlRecordAt(capture, at)) {
            records.emplace_back(capture.begin() + at, capture.begin() + at + size);
            at += size;
        } else {
            ++at;
        }
    }
    return records;
}

PrintedPages printedPages(std::span<const uint8_t> stream, PrinterLanguage language,
                          std::span<const std::vector<uint8_t>> vmlRecords) {
    switch (language) {
        case PrinterLanguage::EscPos:
            return fromDecoded(decodeEscPos(stream), false, false);
        case PrinterLanguage::Tspl:
            return fromDecoded(decodeTspl(stream), true, tsplPrintsTurned(stream));
        case PrinterLanguage::Zpl:
            return fromDecoded(decodeZpl(stream), false, false);
        case PrinterLanguage::Vml:
            return vmlPages(stream, vmlRecords);
    }
    // Reached only for a value outside the enumerators.
    return {{}, "unknown printer language"};
}

PreviewStrip::PreviewStrip(std::vector<BitPlane> pages) : pages_(std::move(pages)) {
    // E.g. pages of 100 and 50 rows get tops 16 and 16 + 124 + 24 = 164, and the height is 164 +
    // 74 + 16 = 254.
    std::size_t top = kBorder;
    for (const BitPlane& page : pages_) {
        // E.g. 48 bytes a row give 384 dots plus 24 of margin, a 408-wide paper.
        paperWidth_ = std::max(paperWidth_, page.bytesPerRow * 8 + 2 * kMargin);
        tops_.push_back(top);
        top += page.rows + 2 * kMargin + kGap;
    }
    width_ = paperWidth_ + 2 * kBorder;
    height_ = pages_.empty() ? 2 * kBorder : top - kGap + kBorder;
}

std::size_t PreviewStrip::dotsLeft(std::size_t page) const {
    // A narrower page is shifted by half the width difference, rounded down: with a 408-wide paper
    // and a 280-wide one, 16 + 64 + 12 = 92.
    return kBorder + (paperWidth_ - (pages_[page].bytesPerRow * 8 + 2 * kMargin)) / 2 + kMargin;
}

void PreviewStrip::row(std::size_t y, std::span<PreviewColour> out) const {
    std::fill(out.begin(), out.end(), PreviewColour::Table);
    // The last page whose paper starts at or above y.
    const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
    if (after == tops_.begin()) return;
    const std::size_t i = static_cast<std::size_t>(after - tops_.begin()) - 1;
    const BitPlane& page = pages_[i];
    const std::size_t paperRows = page.rows + 2 * kMargin;
    const std::size_t inPaper = y - tops_[i];
    // Rows in the gap below a paper stay table.
    if (inPaper >= paperRows) return;
    const std::size_t dots = page.bytesPerRow * 8;
    const std::size_t left = dotsLeft(i) - kMargin;
    const std::size_t right = left + dots + 2 * kMargin;  // one past the paper
    // The first and last paper rows are edge colour across the paper; the side edges are set on
    // the next line.
    const bool edgeRow = inPaper == 0 || inPaper + 1 == paperRows;
    std::fill(out.begin() + left, out.begin() + right,
              edgeRow ? PreviewColour::Edge : PreviewColour::Paper);
    out[left] = out[right - 1] = PreviewColour::Edge;
    if (inPaper < kMargin || inPaper >= kMargin + page.rows) return;
    const uint8_t* bits = page.row(inPaper - kMargin);
    PreviewColour* ink = out.data() + left + kMargin;
    for (std::size_t x = 0; x < dots; ++x) {
        // Bit 7 is the leftmost dot: x = 9 reads byte 1 with mask 0x40.
        if (bits[x / 8] & (0x80 >> (x % 8))) ink[x] = PreviewColour::Ink;
    }
}

PreviewColour PreviewStrip::at(std::size_t x, std::size_t y) const {
    // A whole row is built for every pixel asked for, because row needs width() entries.
    std::vector<PreviewColour> line(width_);
    row(y, line);
    return line[x];
}

}  // namespace vem
