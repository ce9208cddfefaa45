// Values of the rendering library that outlive one device context and are shared by every job
// of the process. They live in one place, behind one mutex, so that two jobs rendering at the
// same time cannot tear them.
#pragma once

#include <cstdint>
#include <mutex>

namespace vem {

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

  private:
    mutable std::mutex mutex_;
    uint16_t vmlPageNumber_ = 1;
};

// The one instance of the process.
ProcessState& processState();

}  // namespace vem
