// The result of a page stage: success, or why the stage could not do its work.
#pragma once

#include <cstdint>
#include <string>

namespace vem {

enum class StageCode : uint8_t {
    Ok,
    NoMemory,      // the new buffer could not be had (or would exceed its named limit)
    InvalidInput,  // the input cannot be processed as given (sizes, factor, surface layout)
    NotLoaded,     // a picture named by the settings could not be read or decoded
};

// Stages never throw; they hand back one of these. The texts are static, so a status can be made
// and copied even when memory has run out.
struct StageStatus {
    StageCode code = StageCode::Ok;
    const char* stage = "";   // the operation, e.g. "halftonePage"
    const char* reason = "";  // what went wrong, empty on success

    bool ok() const { return code == StageCode::Ok; }
    explicit operator bool() const { return ok(); }

    // "halftonePage: no memory for the result raster", for trace lines.
    std::string describe() const { return std::string(stage) + ": " + (ok() ? "done" : reason); }
};

inline StageStatus stageDone(const char* stage) {
    return {StageCode::Ok, stage, ""};
}
inline StageStatus stageFailed(StageCode code, const char* stage, const char* reason) {
    return {code, stage, reason};
}

}  // namespace vem
