// The library's module handle, remembered at load time.
#include <atomic>

#include "ui/ui_strings.h"

namespace vem {

namespace {
std::atomic<void*> g_module{nullptr};
}

void* uiModule() {
    return g_module.load();
}
void setUiModule(void* module) {
    g_module.store(module);
}

}  // namespace vem
