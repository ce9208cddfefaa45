// The results of the page stages: a stage hands back a vem::Status that names the stage as its
// place. These helpers make one from the stage's own view of what went wrong.
#pragma once

#include <cstdint>

#include "platform/errors.h"
#include "platform/status.h"

namespace vem {

// Kept as a name for the stage interfaces; it is the project's one status type.
using StageStatus = Status;

enum class StageCode : uint8_t {
    NoMemory,      // the new buffer could not be had (or would exceed its named limit)
    InvalidInput,  // the input cannot be processed as given (sizes, factor, surface layout)
    NotLoaded,     // a picture named by the settings could not be read or decoded
    NotFound,      // a file named by the settings does not exist
};

// The system error code a stage failure is reported with.
constexpr uint32_t stageErrorCode(StageCode code) {
    switch (code) {
        case StageCode::NoMemory:
            return platform::kErrorNotEnoughMemory;
        case StageCode::InvalidInput:
            return platform::kErrorInvalidParameter;
        case StageCode::NotLoaded:
            return platform::kErrorInvalidData;
        case StageCode::NotFound:
            return platform::kErrorFileNotFound;
    }
    return platform::kErrorInvalidFunction;
}

// Stages never throw. `stage` and `reason` are static texts, so a status can be made and copied
// even when memory has run out.
inline Status stageDone(const char* /*stage*/) {
    return Status();
}
inline Status stageFailed(StageCode code, const char* stage, const char* reason) {
    return Status::failure(stageErrorCode(code), stage, reason);
}

// Whether a stage failed for lack of memory (the pipeline skips a page or a stage for that).
inline bool outOfMemory(const Status& status) {
    return status.code() == platform::kErrorNotEnoughMemory;
}

}  // namespace vem
