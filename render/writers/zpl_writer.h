// ZPL for label printers: a configuration-only format once per job, then per copy a format
// with width, length and orientation and a format holding the page as compressed graphic
// fields of 300 rows (":Z64:", zlib data in Base64 with a CRC).
#pragma once

#include "render/writers/language_writer.h"

namespace vem {

inline constexpr int kZplFieldRows = 300;
// The bytes per row travel as a 16-bit value.
inline constexpr std::size_t kZplMaxRowBytes = 0xFFFF;

class ZplWriter final : public LanguageWriter {
  public:
    // Media type, print rate, darkness, media tracking, quantity, post-print mode, label top and
    // print mirror, in one format.
    void writeJobSetup(const JobContext& job) const override;
    // The user's command text of the phase.
    void writeCommandHook(const JobContext& job, CommandPhase phase) const override;
    // The width/length/orientation format (widths at renderDpi), then "^XA" opening the image.
    void writePageHeader(const JobContext& job) const override;
    // The graphic fields only; the last one is filled up to 300 rows with unprinted rows. A page
    // without rows, one wider than kZplMaxRowBytes, or one whose working buffers cannot be had
    // sends no field.
    void writePageImage(const JobContext& job, const PackedPage& page) const override;
    // "^XZ" closing the image format.
    void writePageTrailer(const JobContext& job) const override;
};

}  // namespace vem
