// Process-wide values of the rendering library, guarded by one mutex.
#include "render/process_state.h"

namespace vem {

uint16_t ProcessState::nextVmlPageNumber() {
    std::lock_guard lock(mutex_);
    return ++vmlPageNumber_;
}

void ProcessState::wrapVmlPageNumber() {
    std::lock_guard lock(mutex_);
    if (vmlPageNumber_ > kVmlPageNumberWrap) vmlPageNumber_ = 1;
}

uint16_t ProcessState::vmlPageNumber() const {
    std::lock_guard lock(mutex_);
    return vmlPageNumber_;
}

ProcessState& processState() {
    static ProcessState state;
    return state;
}

}  // namespace vem
