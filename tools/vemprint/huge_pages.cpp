// The heap settings and the huge-page range the job's page buffers come from.
#include "tools/vemprint/huge_pages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace vem::print {

namespace {

// Address space the heap grows by ahead of the job: a W2 job at twice the resolution stays
// within it. Pages of it that are never touched take no memory.
constexpr std::size_t kHeapReserve = std::size_t(256) << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

}  // namespace

void prepareMemory() {
    // Large buffers from the heap, not from mappings of their own that are handed back to the
    // kernel when freed: the picture's pixels, let go before the page is sent, become the
    // driver's rasters without new page faults.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1024 << 20);
    void* reserve = std::malloc(kHeapReserve);
    if (!reserve) return;
    const auto from =
        (reinterpret_cast<std::uintptr_t>(reserve) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(reserve) + kHeapReserve) & ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    // Freed at the top of the heap, the range stays there for the job's buffers.
    std::free(reserve);
}

}  // namespace vem::print
