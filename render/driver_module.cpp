// The library's module handle, remembered at load time.
#include "render/driver_module.h"

#include <atomic>

namespace vem {

namespace {
std::atomic<void*> g_module{nullptr};
}

void* driverModule() {
    return g_module.load();
}
void setDriverModule(void* module) {
    g_module.store(module);
}

}  // namespace vem
