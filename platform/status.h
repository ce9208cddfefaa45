// The outcome of an operation: success, or a system error code with the place that reports it and
// what went wrong. Page stages, the settings writes, the host print system and the tools all hand
// back this one type, so a caller can pass a failure on unchanged or show it to a person.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/errors.h"

namespace vem {

class [[nodiscard]] Status {
  public:
    // Success.
    Status() = default;

    // `code` is a system error code (platform/errors.h), never kErrorSuccess. `place` names the
    // operation ("halftonePage", "Store::open") and `text` the fault; both are static texts, so a
    // status can be made and copied when memory has run out. `detail` adds what only the moment
    // knows (a path, the system's error text) and may be empty.
    static Status failure(uint32_t code, const char* place, const char* text,
                          std::string detail = {}) {
        Status s;
        s.code_ = code == platform::kErrorSuccess ? platform::kErrorInvalidFunction : code;
        s.place_ = place;
        s.text_ = text;
        s.detail_ = std::move(detail);
        return s;
    }

    bool ok() const { return code_ == platform::kErrorSuccess; }
    explicit operator bool() const { return ok(); }

    uint32_t code() const { return code_; }
    const char* place() const { return place_; }

    // What went wrong, for people: "no memory for the result raster", with the detail after a
    // colon when there is one. Empty on success.
    std::string message() const {
        if (ok()) return {};
        std::string m = text_;
        if (!detail_.empty()) m += (m.empty() ? "" : ": ") + detail_;
        return m;
    }

    // "halftonePage: no memory for the result raster", for trace lines.
    std::string describe() const {
        return std::string(place_) + ": " + (ok() ? "done" : message());
    }

  private:
    uint32_t code_ = platform::kErrorSuccess;
    const char* place_ = "";
    const char* text_ = "";
    std::string detail_;
};

}  // namespace vem
