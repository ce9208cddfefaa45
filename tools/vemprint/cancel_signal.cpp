// The signal handlers of the cancel request. A handler may only touch lock-free atomics.
#include "tools/vemprint/cancel_signal.h"

#include <csignal>

#include "spooler/ports.h"

namespace vem::print {

namespace {

std::atomic<std::atomic<bool>*> g_flag{nullptr};
volatile std::sig_atomic_t g_requested = 0;
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onCancelSignal(int) {
    g_requested = 1;
    if (std::atomic<bool>* flag = g_flag.load()) flag->store(true);
    // A port that takes no data would otherwise hold the job until the port's timeout.
    platform::host::setDeliveriesCancelled();
}

}  // namespace

void watchCancelSignals(std::atomic<bool>* flag) {
    g_flag.store(flag);
    if (flag && g_requested) flag->store(true);
    struct sigaction action {};
    action.sa_handler = onCancelSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool cancelRequested() {
    return g_requested != 0;
}

}  // namespace vem::print
