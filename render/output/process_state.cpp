// Process-wide values of the rendering library, guarded by one mutex.
#include "render/output/process_state.h"

#include "platform/files.h"

namespace vem {

uint16_t ProcessState::nextVmlPageNumber() {
    std::lock_guard lock(mutex_);
    // The increment and read happen under one lock, so two jobs rendering at once never get the
    // same page number.
    return ++vmlPageNumber_;
}

void ProcessState::wrapVmlPageNumber() {
    std::lock_guard lock(mutex_);
    // A counter at 8999 stays as it is; at 9000 it becomes 1, and the next page then gets 2.
    if (vmlPageNumber_ > kVmlPageNumberWrap) vmlPageNumber_ = 1;
}

uint16_t ProcessState::vmlPageNumber() const {
    std::lock_guard lock(mutex_);
    return vmlPageNumber_;
}

bool ProcessState::beginJob(uint16_t jobId) {
    std::lock_guard lock(mutex_);
    if (jobId == lastJobId_) {
        repeatedJob_ = true;
        return false;
    }
    lastJobId_ = jobId;
    repeatedJob_ = false;
    return true;
}

bool ProcessState::repeatedJob() const {
    std::lock_guard lock(mutex_);
    return repeatedJob_;
}

uint16_t ProcessState::lastJobId() const {
    std::lock_guard lock(mutex_);
    return lastJobId_;
}

void ProcessState::resetPageCounter() {
    std::lock_guard lock(mutex_);
    pageCounter_ = 0;
}

int32_t ProcessState::nextPageCounter() {
    std::lock_guard lock(mutex_);
    return ++pageCounter_;
}

std::shared_ptr<platform::File> ProcessState::openCaptureFile(const CaptureOpener& open) {
    std::lock_guard lock(mutex_);
    // `open` runs with mutex_ held, so it must not call back into processState, because std::mutex
    // is not recursive. If it returns null, the next call tries again with the same counter.
    if (!captureFile_) captureFile_ = open(captureCounter_);
    return captureFile_;
}

void ProcessState::closeCaptureFile() {
    std::lock_guard lock(mutex_);
    if (!captureFile_) return;
    captureFile_.reset();
    // The counter moves on only when a file was actually open, so its values are not skipped.
    ++captureCounter_;
}

ProcessState& processState() {
    // A function-local static is initialised once, in a thread-safe way, on the first call.
    static ProcessState state;
    return state;
}

}  // namespace vem
