// DrvEscape: the copy count, pass-through data and the query for them.
#include <algorithm>
#include <cstring>

#include "platform/engine.h"
#include "platform/errors.h"
#include "render/document_flow.h"

namespace vem {

namespace {

ULONG querySupport(const DeviceContext& dc, ULONG inputSize, const void* input) {
    if (!input || inputSize != 4) return 0;
    uint32_t asked = 0;
    std::memcpy(&asked, input, 4);
    switch (asked) {
        case QUERYESCSUPPORT:
        case PASSTHROUGH:
            return 1;
        case SETCOPYCOUNT:
            return dc.device.maxCopies > 1 ? 1 : 0;
        default:
            return 0;
    }
}

ULONG setCopyCount(DeviceContext& dc, ULONG inputSize, const void* input, ULONG outputSize,
                   void* output) {
    if (!input || inputSize < 4) return 0;
    int32_t requested = 0;
    std::memcpy(&requested, input, 4);
    if (requested == 0) return 0;
    // Cut to the 16 bits of dmCopies; a count that would end up at 0 or below prints one copy
    // instead of silently printing nothing.
    int16_t copies = static_cast<int16_t>(requested);
    if (copies < 1) copies = 1;
    if (dc.device.maxCopies >= 1 && copies > dc.device.maxCopies) copies = dc.device.maxCopies;
    dc.settings.dm.dmCopies = copies;
    if (output && outputSize) {
        const int32_t result = copies;
        std::memcpy(output, &result, std::min<ULONG>(outputSize, 4));
    }
    return 1;
}

ULONG passThrough(DeviceContext& dc, ULONG inputSize, const void* input) {
    if (dc.lastSurface && platform::checkAbort(dc.lastSurface)) {
        dc.markCancelled();
        return 0;
    }
    if (!input || inputSize < 3) {
        platform::setLastError(platform::kErrorInvalidParameter);
        return 0;
    }
    uint16_t count = 0;
    std::memcpy(&count, input, 2);
    if (count == 0 || count > inputSize - 2) {
        platform::setLastError(platform::kErrorInvalidData);
        return 0;
    }
    // The bytes go straight to the spooler, but after the pages the output buffer still holds:
    // a cut sent after a page must not reach the printer before that page (or before the job's
    // first commands). A failed output writes nothing more.
    if (!dc.output || !dc.output->flushOutput()) {
        platform::setLastError(platform::kErrorWriteFault);
        return 0;
    }
    uint32_t written = 0;
    const bool ok = dc.printer->write(static_cast<const uint8_t*>(input) + 2, count, &written);
    return ok && written == count ? count : 0;
}

}  // namespace

ULONG escape(DeviceContext& dc, ULONG escapeNumber, ULONG inputSize, const void* input,
             ULONG outputSize, void* output) {
    switch (escapeNumber) {
        case QUERYESCSUPPORT:
            return querySupport(dc, inputSize, input);
        case SETCOPYCOUNT:
            return setCopyCount(dc, inputSize, input, outputSize, output);
        case PASSTHROUGH:
            return passThrough(dc, inputSize, input);
        default:
            platform::setLastError(platform::kErrorInvalidFunction);
            return 0;
    }
}

}  // namespace vem
