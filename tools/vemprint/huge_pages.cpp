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
// The C library's bookkeeping in front of each block (two size words).
constexpr std::uintptr_t kChunkHeader = 16;
// Less than a page of ordinary heap is not worth a padding block (small ones may also come from
// freed blocks anywhere in the heap).
constexpr std::uintptr_t kMinPadding = 4096;
// Held for the process's life, never touched (volatile: a block nobody reads may otherwise be
// left unallocated by the compiler).
void* volatile gPadding = nullptr;

}  // namespace

void prepareMemory() {
    // Large buffers from the heap, not from mappings of their own that are handed back to the
    // kernel when freed: the picture's pixels, let go before the page is sent, become the
    // driver's rasters without new page faults.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1024 << 20);
    // The heap below its first huge page boundary can only have ordinary pages, and a short
    // job's whole heap (the store's cache, the surface, the driver's buffers) would fit there,
    // faulting in 4 KiB at a time. A block that is never touched nor freed takes that part, so
    // the reserve, and the job's memory with it, starts on the boundary. Its place is found
    // with the reserve itself, which comes from the top of the heap.
    void* reserve = std::malloc(kHeapReserve);
    if (!reserve) return;
    const auto at = reinterpret_cast<std::uintptr_t>(reserve);
    const std::uintptr_t gap = (kHugePage - (at - kChunkHeader) % kHugePage) % kHugePage;
    std::free(reserve);
    // The padding's block takes the reserve's place up to 16 bytes short of the boundary (its
    // size is the request and a size word, rounded up to 16), so the reserve's bookkeeping stays
    // below it: a page written before the range asks for huge pages would keep it from getting one.
    if (gap >= kMinPadding) gPadding = std::malloc(gap - kChunkHeader - 8);
    reserve = std::malloc(kHeapReserve);
    if (!reserve) return;
    // The first boundary past the reserve's bookkeeping, which has been written already.
    const auto from =
        (reinterpret_cast<std::uintptr_t>(reserve) - kChunkHeader + kHugePage) & ~(kHugePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(reserve) + kHeapReserve) & ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    // Freed at the top of the heap, the range stays there for the job's buffers.
    std::free(reserve);
}

}  // namespace vem::print
