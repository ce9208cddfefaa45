// Memory set-up of the process: a job touches tens of megabytes of fresh page buffers once, and
// on machines where the kernel hands out transparent huge pages only on request, faulting them in
// 4 KiB at a time costs more than the page work itself.
#pragma once

namespace vem::print {

// Keeps freed large buffers in the heap for the next one. When the kernel gives huge pages only
// on request and the C library has not been asked for them yet, starts the program again with
// that request in its environment (GLIBC_TUNABLES glibc.malloc.hugetlb=1); returns only when it
// did not (already set, not wanted, or the restart failed).
void prepareMemory(char** argv);

}  // namespace vem::print
