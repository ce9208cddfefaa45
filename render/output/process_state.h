// Values of the rendering library that outlive one device context and are shared by every job
// of the process. They live in one place, behind one mutex, so that two jobs rendering at the
// same time cannot tear them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace vem {

namespace platform {
class File;
}

// The VML page number goes back to 1 at a job end once it has passed this value.
inline constexpr uint16_t kVmlPageNumberWrap = 8999;

class ProcessState {
  public:
    // The next VML page number: the counter grows by one (16-bit) and the new value is returned,
    // so the first page record of a process carries 2.
    uint16_t nextVmlPageNumber();
    // At a job end: back to 1 when the counter has passed kVmlPageNumberWrap.
    void wrapVmlPageNumber();
    uint16_t vmlPageNumber() const;

    // The start of a document with this job id. A new job id (one that differs from the last
    // job's) becomes the last job id and clears the repeat mark: true. The same id again sets
    // the mark: false. The first document of a process with job id 0 counts as a repeat.
    bool beginJob(uint16_t jobId);
    bool repeatedJob() const;
    uint16_t lastJobId() const;

    // Pages processed since the last document start, for diagnostic file names.
    void resetPageCounter();
    int32_t nextPageCounter();

    // The capture file of "Record Printer Code", shared by the documents of a job. When none is
    // open, `open` is called with the capture counter (1 for the first file of the process) and
    // what it returns, when not null, becomes the open file.
    using CaptureOpener = std::function<std::shared_ptr<platform::File>(uint32_t counter)>;
    std::shared_ptr<platform::File> openCaptureFile(const CaptureOpener& open);
    // Forgets the open file (it closes when its last user lets go) and counts it.
    void closeCaptureFile();

  private:
    mutable std::mutex mutex_;
    uint16_t vmlPageNumber_ = 1;
    uint16_t lastJobId_ = 0;
    bool repeatedJob_ = false;
    int32_t pageCounter_ = 0;
    uint32_t captureCounter_ = 1;
    std::shared_ptr<platform::File> captureFile_;
};

// The one instance of the process.
ProcessState& processState();

}  // namespace vem
