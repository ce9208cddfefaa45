// The VML page records a job left in the hand-over folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vem {

struct HandOverRecords {
    uint16_t jobId = 0;  // the job they belong to
    std::vector<std::vector<uint8_t>> records;
    std::string error;

    bool ok() const { return error.empty(); }
};

// Page records are at most this large (a header and 65535 rows of 65535 bytes would be 4 GiB);
// larger files are refused.
inline constexpr std::uintmax_t kMaxHandOverRecordBytes = std::uintmax_t{256} << 20;

// The page records ("page_NNNN_jobid_JJJ_I.dat" with a page number other than 0) of job `jobId`
// (the job id kept to 16 bits, as the driver names its files), else of the job whose record was
// stored last, in the order the driver numbered them.
HandOverRecords readHandOverRecords(const std::filesystem::path& folder,
                                    std::optional<uint32_t> jobId);

}  // namespace vem
