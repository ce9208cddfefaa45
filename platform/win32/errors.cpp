// The thread's last error on Windows is the system's own.
#include <windows.h>

#include "platform/errors.h"

namespace vem::platform {

void setLastError(uint32_t code) {
    ::SetLastError(code);
}
uint32_t lastError() {
    return ::GetLastError();
}

}  // namespace vem::platform
