// TSPL for label printers: the printer setup once per job, then per copy the label size, a
// cleared image buffer, BITMAP bands of 280 rows and one printed label.
#pragma once

#include "render/writers/language_writer.h"

namespace vem {

inline constexpr int kTsplBandRows = 280;

class TsplWriter final : public LanguageWriter {
  public:
    // Ribbon, post-print action, direction and origin, speed, density, feed offset and sensor.
    void writeJobSetup(const JobContext& job) const override;
    // The user's command text of the phase.
    void writeCommandHook(const JobContext& job, CommandPhase phase) const override;
    // "SIZE w mm,l mm" from dmPaperWidth and dmPaperLength, then "CLS".
    void writePageHeader(const JobContext& job) const override;
    // BITMAP bands of 280 rows in mode 1; a page without rows sends none.
    void writePageImage(const JobContext& job, const PackedPage& page) const override;
    // "PRINT 1,1".
    void writePageTrailer(const JobContext& job) const override;
    bool printedDotIsOne() const override { return false; }
};

}  // namespace vem
