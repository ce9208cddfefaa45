// Looking up and checking device contexts.
#include "render/device_context.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/engine.h"
#include "platform/errors.h"
#include "render/output/process_state.h"

namespace vem {

namespace {

// The device contexts alive in the process. A handle is looked up here before anything behind
// it is read, so a stale or forged handle is refused without touching freed or foreign memory.
struct LiveContexts {
    std::mutex mutex;
    std::unordered_set<const DeviceContext*> contexts;
};

LiveContexts& liveContexts() {
    static LiveContexts live;
    return live;
}

bool isLive(const DeviceContext* dc) {
    LiveContexts& live = liveContexts();
    std::lock_guard lock(live.mutex);
    return live.contexts.count(dc) != 0;
}

}  // namespace

DeviceContext::DeviceContext() {
    LiveContexts& live = liveContexts();
    std::lock_guard lock(live.mutex);
    live.contexts.insert(this);
}

DeviceContext::~DeviceContext() {
    LiveContexts& live = liveContexts();
    std::lock_guard lock(live.mutex);
    live.contexts.erase(this);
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
    if (!dc || !isLive(dc) || !dc->valid()) {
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
