// What a printer prints, read back from the bytes it gets: the printed pages of a stream, laid
// out as a strip of paper for a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoders/bit_plane.h"

namespace vem {

// The printer languages, numbered as the settings record's languageIndex numbers them.
enum class PrinterLanguage : uint8_t { Vml = 0, EscPos = 1, Tspl = 2, Zpl = 3 };

// "escpos", "tspl", "zpl" or "vml"; nothing for any other name.
std::optional<PrinterLanguage> printerLanguageNamed(std::string_view name);
// The language of a languageIndex; nothing for an index no writer has.
std::optional<PrinterLanguage> printerLanguageOfIndex(uint32_t languageIndex);

// The pages of a stream with 1 = printed dot whatever the language, in the order they print,
// each the way up it is read as it leaves the printer.
struct PrintedPages {
    std::vector<BitPlane> pages;
    std::string error;  // empty when the stream was read to its end

    bool ok() const { return error.empty(); }
};

// Decodes `stream`. A VML spooler stream holds only references to page records, which come from
// `vmlRecords` (the job's page records from the hand-over folder, in the order they were
// stored); a VML capture file holds the records themselves and needs none. Labels drawn with
// nothing are left out.
PrintedPages printedPages(std::span<const uint8_t> stream, PrinterLanguage language,
                          std::span<const std::vector<uint8_t>> vmlRecords = {});

// The page records held in a VML capture file, where job records and command texts sit between
// them; a run of bytes that is not a whole, well-formed record counts as command text.
std::vector<std::vector<uint8_t>> vmlCaptureRecords(std::span<const uint8_t> capture);

// The colours of a preview picture.
enum class PreviewColour : uint8_t { Table, Edge, Paper, Ink };

// The printed pages stacked from the top, each on its own piece of paper: the dots in ink, a
// margin of paper around them with a one-pixel edge, and the table showing between pages (the
// gap between labels, or between receipts cut apart) and around them. Narrower pages are
// centred.
class PreviewStrip {
  public:
    static constexpr std::size_t kBorder = 16;  // table around the papers
    static constexpr std::size_t kMargin = 12;  // paper around the dots, its edge included
    static constexpr std::size_t kGap = 24;     // table between two papers

    explicit PreviewStrip(std::vector<BitPlane> pages);

    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    std::size_t pageCount() const { return pages_.size(); }
    // Where the top-left dot of a page lies in the picture.
    std::size_t dotsLeft(std::size_t page) const;
    std::size_t dotsTop(std::size_t page) const { return tops_[page] + kMargin; }

    // Row y of the picture, one colour per pixel; `out` holds width() entries.
    void row(std::size_t y, std::span<PreviewColour> out) const;
    PreviewColour at(std::size_t x, std::size_t y) const;

  private:
    std::vector<BitPlane> pages_;
    std::vector<std::size_t> tops_;  // the paper's top row of each page
    std::size_t paperWidth_ = 0;     // of the widest page
    std::size_t width_ = 0, height_ = 0;
};

// Pictures taller than this are refused: common viewers and PNG readers stop there.
inline constexpr std::size_t kMaxPreviewRows = 1000000;

// Writes the strip as a PNG file at `path`, replacing what was there; the reason when it cannot.
std::string writePreviewPng(const PreviewStrip& strip, const std::string& path);

}  // namespace vem
