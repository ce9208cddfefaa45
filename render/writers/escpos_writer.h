// ESC/POS for receipt printers: reset, feeds, drawer pulses, buzzer, stored logos, cut and
// density around the pages, and each page as raster bit images of 24-row bands.
#pragma once

#include "render/writers/language_writer.h"

namespace vem {

// Rows per GS v 0 band.
inline constexpr int kEscPosBandRows = 24;
// The band header holds the bytes per row in 16 bits.
inline constexpr std::size_t kEscPosMaxRowBytes = 0xFFFF;

class EscPosWriter final : public LanguageWriter {
  public:
    // The density command when printDensity is not 0.
    void writeJobSetup(const JobContext& job) const override;
    // The built-in sequence of the phase; the user's command texts are not used by ESC/POS.
    void writeCommandHook(const JobContext& job, CommandPhase phase) const override;
    void writePageHeader(const JobContext&) const override {}
    // Bands of 24 rows from the top, each followed by ESC J 24 (printerType 1, band feed) or
    // ESC J 0. Pages without rows or wider than kEscPosMaxRowBytes send no image.
    void writePageImage(const JobContext& job, const PackedPage& page) const override;
    void writePageTrailer(const JobContext&) const override {}
};

// Feeds `millimetres` of paper: mm x dpiY x 10 / 254 units under GS P 0 180, sent as ESC J of at
// most 24 units each. Nothing for 0 or less.
void writeEscPosFeed(OutputBuffer& out, int64_t millimetres, uint32_t dpiY);

}  // namespace vem
