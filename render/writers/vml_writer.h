// VML: the job's records go to numbered files in the hand-over folder; the spooler stream
// carries only an 8-byte reference (1D 1D 76 76 and the record size) per page copy.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/writers/language_writer.h"

namespace vem {

inline constexpr std::size_t kVmlJobRecordSize = 7;
inline constexpr std::size_t kVmlPageHeaderSize = 22;
inline constexpr std::size_t kVmlReferenceSize = 8;
// Height and encoded row size travel as 16-bit values in the page record.
inline constexpr int32_t kVmlMaxRows = 0xFFFF;
inline constexpr std::size_t kVmlMaxRowBytes = 0xFFFF - 2;

class VmlWriter final : public LanguageWriter {
  public:
    // Stores the job record (page number 0); nothing goes to the spooler.
    void writeJobSetup(const JobContext& job) const override;
    // Stores the user's command text of the phase (page number 0); at the job end the process's
    // VML page number goes back to 1 once it has passed 8999.
    void writeCommandHook(const JobContext& job, CommandPhase phase) const override;
    void writePageHeader(const JobContext&) const override {}
    // For each of dmCopies copies: the next page number, the page record stored, its reference
    // written. Pages without rows, or beyond the 16-bit fields of the record, send nothing.
    void writePageImage(const JobContext& job, const PackedPage& page) const override;
    void writePageTrailer(const JobContext&) const override {}
    bool repeatsCopies() const override { return true; }
};

// The 7-byte job record: 1B 73, post action, feed offset in dots, speed code, density - 1.
std::array<uint8_t, kVmlJobRecordSize> vmlJobRecord(const JobContext& job);

// Rows encoded as the record carries them: per row its count of printed dots (16 bits), then
// the row's bytes. `out` receives rowCount x (rowBytes + 2) bytes.
void encodeVmlRows(const uint8_t* rows, std::size_t rowBytes, int32_t rowCount, uint8_t* out);

}  // namespace vem
