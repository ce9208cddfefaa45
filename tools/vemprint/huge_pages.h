// Memory set-up of the process: a job touches tens of megabytes of fresh page buffers once, and
// on machines where the kernel hands out transparent huge pages only on request, faulting them in
// 4 KiB at a time costs more than the page work itself.
#pragma once

namespace vem::print {

// Large buffers are served from the heap and kept there when freed, and the heap is grown ahead
// by an address range that asks for huge pages, so the picture, the surface and the driver's
// rasters fault in 2 MiB at a time. Costs nothing when the range is never touched.
void prepareMemory();

}  // namespace vem::print
