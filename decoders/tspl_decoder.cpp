// TSPL decoder: BITMAP commands composed into labels, one per PRINT.
#include "decoders/tspl_decoder.h"

#include <charconv>
#include <string_view>

namespace vem {

namespace {

// Walks the text with the index at_, keeps BITMAP placements in bitmaps_ until a PRINT composes
// them into a page, and stops at the first failure because fail only records the error.
class TsplReader {
  public:
    // text_ views the same bytes as s_, so an offset into the text is also an offset into the
    // bitmap data.
    explicit TsplReader(std::span<const uint8_t> s)
        : s_(s), text_(reinterpret_cast<const char*>(s.data()), s.size()) {}

    DecodedStream run() {
        while (at_ < text_.size() && result_.ok()) step();
        // Bitmaps still pending at the end were drawn but never printed; the error offset is then
        // the end of the stream.
        if (result_.ok() && !bitmaps_.empty()) fail("BITMAP without PRINT");
        return std::move(result_);
    }

  private:
    // Handles one command per call: a CR or LF byte is skipped on its own, and any other line is
    // skipped to just past its next CRLF. BITMAP returns early with at_ already past its binary
    // data, since that data may contain CRLF bytes.
    void step() {
        if (text_[at_] == '\r' || text_[at_] == '\n') {
            ++at_;
            return;
        }
        const std::string_view rest = text_.substr(at_);
        if (rest.starts_with("BITMAP ")) return bitmap();
        // Matched as a bare prefix, so any line starting with CLS drops the pending bitmaps.
        if (rest.starts_with("CLS")) bitmaps_.clear();
        if (rest.starts_with("PRINT ")) {
            std::string error;
            auto page = composePlane(bitmaps_, 0xFF, budget_, error);  // undrawn: unprinted
            if (!page) return fail(error);
            result_.pages.push_back(std::move(*page));
            bitmaps_.clear();
        }
        // Only CRLF ends a line: a line ended by LF alone runs on to the next CRLF.
        const std::size_t end = text_.find("\r\n", at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 2;
    }

    // Reads a decimal number followed by a comma.
    bool number(std::size_t& value) {
        const char* first = text_.data() + at_;
        const char* last = text_.data() + text_.size();
        const auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end == last || *end != ',') return false;
        at_ += static_cast<std::size_t>(end - first) + 1;
        return true;
    }

    void bitmap() {
        const std::size_t start = at_;
        // Skips "BITMAP " and its space.
        at_ += 7;
        PlacedImage b;
        std::size_t x = 0, mode = 0;
        if (!number(x) || !number(b.y) || !number(b.rowBytes) || !number(b.rows) || !number(mode)) {
            // Rewinds so the error points at the command, not at the parameter that failed.
            at_ = start;
            return fail("malformed BITMAP parameters");
        }
        if (x % 8 != 0) return fail("BITMAP x not on a byte boundary");
        if (mode > 1) return fail("BITMAP mode " + std::to_string(mode) + " not supported");
        if (b.rowBytes == 0 || b.rows == 0) return fail("empty BITMAP");
        // Dividing the bytes left avoids overflowing rows * rowBytes: with 10 bytes left and
        // rowBytes 4, at most 2 rows fit.
        if (b.rows > (s_.size() - at_) / b.rowBytes) return fail("BITMAP data cut short");
        b.xBytes = x / 8;
        // TSPL prints 0 bits: OR of printed dots is AND of the bits.
        b.combine = mode == 0 ? Combine::Copy : Combine::And;
        // Points into the caller's stream rather than copying; the pointer is only used while run
        // composes pages.
        b.data = s_.data() + at_;
        bitmaps_.push_back(b);
        at_ += b.rowBytes * b.rows;
    }

    // The error offset is wherever at_ stands when the check fails.
    void fail(const std::string& what) { result_.error = decodeError(at_, what); }

    std::span<const uint8_t> s_;
    std::string_view text_;
    std::size_t at_ = 0;
    DecodedStream result_;
    DecodeBudget budget_;
    std::vector<PlacedImage> bitmaps_;
};

}  // namespace

DecodedStream decodeTspl(std::span<const uint8_t> stream) {
    return TsplReader(stream).run();
}

}  // namespace vem
