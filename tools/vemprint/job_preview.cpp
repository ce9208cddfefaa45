// The preview of a vemprint job: its spool file read before delivery, then decoded and drawn.
#include "tools/vemprint/job_preview.h"

#include "decoders/stream_preview.h"
#include "spooler/job_table.h"

namespace vem::print {

bool JobPreview::keep(const std::filesystem::path& root, uint32_t jobId, std::string& error) {
    jobId_ = jobId;
    auto bytes = readStreamFile(platform::host::spoolFile(root, jobId), error);
    if (!bytes) {
        error = "the preview " + error;
        return false;
    }
    bytes_ = std::move(*bytes);
    return true;
}

std::string JobPreview::write(const std::filesystem::path& root, const std::string& out) const {
    // The rendering library names its hand-over files with the job id kept to 16 bits, under
    // the folder that stands for c:\prtmonlog.
    const PreviewOutcome outcome =
        writeStreamPreview({bytes_, std::nullopt, root / "c" / "prtmonlog", jobId_ & 0xFFFF, out});
    return outcome.error;
}

}  // namespace vem::print
