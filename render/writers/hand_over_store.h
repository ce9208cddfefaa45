// The VML hand-over folder: every record of a VML job becomes one numbered file there, read by
// the port component that sits outside the driver.
#pragma once

#include <cstdint>
#include <span>

#include "render/writers/language_writer.h"

namespace vem {

// How far the index of a file name is searched before the record is given up.
inline constexpr uint32_t kMaxHandOverIndex = 65536;

// storeRecord: writes `record` as "<folder>\page_<page:04>_jobid_<job:03>_<index>.dat" with the
// first index whose name is free, creating the folder when it is missing, and appends the
// record to the capture file when one is open. Each file is made with an exclusive create, so a
// file that appears between two attempts is never opened or overwritten; a taken name moves on
// to the next index. Nothing happens for an empty record. Returns true when the hand-over file
// was written; a folder or file that cannot be made or written is skipped (and a half-written
// file removed).
bool storeRecord(const JobContext& job, uint16_t pageNumber, std::span<const uint8_t> record);

}  // namespace vem
