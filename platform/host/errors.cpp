// The thread's last error on Linux.
#include "platform/errors.h"

namespace vem::platform {

namespace {
thread_local uint32_t g_lastError = kErrorSuccess;
}

void setLastError(uint32_t code) {
    g_lastError = code;
}
uint32_t lastError() {
    return g_lastError;
}

}  // namespace vem::platform
