// storeRecord: numbered hand-over files for the VML port component.
#include "render/writers/hand_over_store.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "render/output/command_text.h"

namespace vem {

namespace {

// For example, page 7, job 42 and index 0 give "page_0007_jobid_042_0.dat". The ASCII text is
// widened one char per UTF-16 unit before it is joined to the folder path.
std::u16string handOverName(const JobContext& job, uint16_t pageNumber, uint32_t index) {
    CommandText text;
    const std::string_view name = text.format("page_%04u_jobid_%03u_%u.dat", unsigned{pageNumber},
                                              unsigned{job.jobId}, index);
    return platform::joinPath(job.handOverFolder, std::u16string(name.begin(), name.end()));
}

bool writeHandOverFile(const JobContext& job, uint16_t pageNumber,
                       std::span<const uint8_t> record) {
    if (!platform::createDirectories(job.handOverFolder)) {
        platform::traceAnsi("storeRecord: hand-over folder cannot be created\r\n");
        return false;
    }
    // Only an error meaning the file already exists moves on to the next index. Any other open
    // error ends the search with false, so a folder that cannot be written to is not probed 65536
    // times.
    for (uint32_t index = 0; index < kMaxHandOverIndex; ++index) {
        const std::u16string name = handOverName(job, pageNumber, index);
        platform::File file = platform::File::open(name, platform::FileMode::CreateNew);
        if (!file.isOpen()) {
            if (file.error() == platform::kErrorFileExists) continue;
            platform::traceAnsi("storeRecord: hand-over file cannot be created\r\n");
            return false;
        }
        // A written file is left open here; the File object goes out of scope on return.
        if (file.write(record.data(), record.size())) return true;
        // A half record would be read as a whole one; take it away again.
        file.close();
        std::error_code ec;
        std::filesystem::remove(platform::nativePath(name), ec);
        platform::traceAnsi("storeRecord: hand-over file cannot be written\r\n");
        return false;
    }
    platform::traceAnsi("storeRecord: no free hand-over file name\r\n");
    return false;
}

}  // namespace

// The record is copied to the capture output even when the hand-over file failed, including when
// building the name ran out of memory. An empty record reaches neither the hand-over file nor the
// capture output.
bool storeRecord(const JobContext& job, uint16_t pageNumber, std::span<const uint8_t> record) {
    if (record.empty()) return false;
    bool stored = false;
    try {
        stored = writeHandOverFile(job, pageNumber, record);
    } catch (const std::bad_alloc&) {
        platform::traceAnsi("storeRecord: no memory for the file name\r\n");
    }
    job.output.copyToCapture(record.data(), record.size());
    return stored;
}

}  // namespace vem
