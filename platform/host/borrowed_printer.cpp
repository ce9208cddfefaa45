// On Linux the handle the host engine gives the driver is the address of its open Printer.
#include "platform/printer.h"

namespace vem::platform {

std::unique_ptr<Printer> borrowPrinter(void* handle) {
    if (!handle) return nullptr;
    return forwardTo(*static_cast<Printer*>(handle));
}

}  // namespace vem::platform
