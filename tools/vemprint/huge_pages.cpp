// The heap settings and the one restart that asks the C library for transparent huge pages.
#include "tools/vemprint/huge_pages.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace vem::print {

namespace {

constexpr const char* kTunable = "glibc.malloc.hugetlb=1";

// "always [madvise] never": huge pages only for memory that asks for them.
bool hugePagesOnRequest() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return modes.find("[madvise]") != std::string::npos;
}

}  // namespace

void prepareMemory(char** argv) {
    // Large buffers come from the heap and stay there when freed: the picture's pixels, let go
    // before the page is sent, become the driver's rasters without new page faults.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1024 << 20);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::string current = tunables ? tunables : "";
    // The library reads its tunables once, at start; a second start carries the request and
    // never comes here again.
    if (current.find("glibc.malloc.hugetlb") != std::string::npos || !hugePagesOnRequest()) return;
    const std::string value = current.empty() ? kTunable : current + ":" + kTunable;
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    unsetenv("GLIBC_TUNABLES");  // the restart failed: go on as we are
    if (tunables) setenv("GLIBC_TUNABLES", tunables, 1);
}

}  // namespace vem::print
