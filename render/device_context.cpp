// Looking up and checking device contexts.
#include "render/device_context.h"

#include <cstring>

#include "platform/engine.h"
#include "platform/errors.h"
#include "render/output/process_state.h"

namespace vem {

DeviceContext::DeviceContext() = default;

DeviceContext::~DeviceContext() {
    // A context that is freed no longer passes the signature check.
    std::memset(leadingSignature, 0, sizeof leadingSignature);
    std::memset(trailingSignature, 0, sizeof trailingSignature);
}

bool DeviceContext::valid() const {
    return std::memcmp(leadingSignature, kLeadingSignature, 4) == 0 &&
           std::memcmp(trailingSignature, kTrailingSignature, 4) == 0 &&
           size == sizeof(DeviceContext);
}

void DeviceContext::markCancelled() {
    cancelled = true;
    if (output) output->markFailed();
}

JobContext DeviceContext::jobContext() {
    return JobContext{settings, paper, device, renderDpi, jobId, *output, processState()};
}

DeviceContext* deviceContextFrom(DHPDEV handle) {
    auto* dc = reinterpret_cast<DeviceContext*>(handle);
    if (!dc || !dc->valid()) {
        platform::setLastError(platform::kErrorInvalidHandle);
        return nullptr;
    }
    return dc;
}

DeviceContext* deviceContextFromSurface(SURFOBJ* surface) {
    if (!surface) {
        platform::setLastError(platform::kErrorInvalidHandle);
        return nullptr;
    }
    DeviceContext* dc = deviceContextFrom(surface->dhpdev);
    if (!dc) return nullptr;
    dc->lastSurface = surface;
    if (platform::checkAbort(surface)) {
        dc->markCancelled();
        platform::setLastError(platform::kErrorPrintCancelled);
        return nullptr;
    }
    return dc;
}

}  // namespace vem
