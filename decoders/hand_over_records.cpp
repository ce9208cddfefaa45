// readHandOverRecords: a job's page records, found by their file names.
#include "decoders/hand_over_records.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace vem {

namespace {

namespace fs = std::filesystem;

// Lists the hand-over folder and keeps the regular files whose names parse as page records with a
// page number other than 0, each with its parsed numbers, path and write time. It then picks one
// job: the given id cut to 16 bits, or else the job of the record written last. It drops the other
// jobs' files, sorts the rest by page and then index, and reads each one whole. The first folder,
// size or read fault stops the reading and is returned in `error`, along with the records read
// before it.
struct RecordFile {
    uint32_t page = 0, job = 0, index = 0;
    fs::path path;
    fs::file_time_type written;
};

// Reads digits up to `end` (a literal that must follow); false when there are none or too many.
bool field(std::string_view& name, uint32_t& value, std::string_view end) {
    // from_chars stops at the first non-digit and fails when there are no digits or the value
    // overflows uint32_t; e.g. "0012_jobid_" gives 12, with 4 bytes used and "_jobid_" following.
    const auto [stop, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    const std::size_t used = static_cast<std::size_t>(stop - name.data());
    if (ec != std::errc() || used == 0 || !name.substr(used).starts_with(end)) return false;
    name.remove_prefix(used + end.size());
    return true;
}

// "page_%04u_jobid_%03u_%u.dat", the form the driver writes.
std::optional<RecordFile> parseName(const fs::path& path) {
    const std::string text = path.filename().string();
    std::string_view name = text;
    RecordFile f;
    if (!name.starts_with("page_")) return std::nullopt;
    name.remove_prefix(5);
    // The empty check refuses anything after ".dat"; "page_0003_jobid_017_2.dat" gives page 3, job
    // 17, index 2.
    if (!field(name, f.page, "_jobid_") || !field(name, f.job, "_") ||
        !field(name, f.index, ".dat") || !name.empty()) {
        return std::nullopt;
    }
    f.path = path;
    return f;
}

}  // namespace

HandOverRecords readHandOverRecords(const fs::path& folder, std::optional<uint32_t> jobId) {
    HandOverRecords result;
    std::error_code ec;
    std::vector<RecordFile> files;
    // A fault from the constructor, the increment, is_regular_file or last_write_time sets `ec`,
    // which ends the loop and is reported just below.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto file = parseName(it->path());
        // Job records and command texts carry page number 0.
        if (!file || file->page == 0 || !it->is_regular_file(ec)) continue;
        file->written = it->last_write_time(ec);
        files.push_back(std::move(*file));
    }
    if (ec) {
        result.error = "cannot read the hand-over folder " + folder.string() + ": " + ec.message();
        return result;
    }
    if (jobId) {
        // Ids are cut to 16 bits, e.g. 70000 becomes 4464.
        result.jobId = static_cast<uint16_t>(*jobId);
    } else if (!files.empty()) {
        // On equal write times the larger job id wins; with no files jobId stays 0 and the result
        // holds no records and no error.
        const auto last =
            std::max_element(files.begin(), files.end(), [](const auto& a, const auto& b) {
                return a.written < b.written || (a.written == b.written && a.job < b.job);
            });
        result.jobId = static_cast<uint16_t>(last->job);
    }
    std::erase_if(files, [&](const RecordFile& f) { return f.job != result.jobId; });
    // E.g. page 2 index 0, then page 2 index 1, then page 3 index 0.
    std::sort(files.begin(), files.end(), [](const RecordFile& a, const RecordFile& b) {
        return a.page != b.page ? a.page < b.page : a.index < b.index;
    });
    for (const RecordFile& f : files) {
        // The size is checked before reading, so an oversized file is never loaded.
        const auto size = fs::file_size(f.path, ec);
        if (ec || size > kMaxHandOverRecordBytes) {
            result.error = "cannot read " + f.path.string() +
                           (ec ? ": " + ec.message() : std::string(": larger than a page record"));
            return result;
        }
        std::ifstream in(f.path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        // A file that fails to open leaves failbit set without eofbit, so it is reported here.
        if (!in.good() && !in.eof()) {
            result.error = "cannot read " + f.path.string();
            return result;
        }
        result.records.push_back(std::move(bytes));
    }
    return result;
}

}  // namespace vem
