// The system's texts for the error codes the host print system reports, worded as Windows words
// them so that both programs say the same.
#include <string>

#include "platform/errors.h"
#include "setup/system_services.h"

namespace vem::setup {

std::string systemErrorText(uint32_t code) {
    switch (code) {
        case platform::kErrorFileNotFound:
            return "The system cannot find the file specified.";
        case platform::kErrorAccessDenied:
            return "Access is denied.";
        case platform::kErrorInvalidParameter:
            return "The parameter is incorrect.";
        case platform::kErrorUnknownPrinterDriver:
            return "The printer driver is unknown.";
        case platform::kErrorInvalidPrinterName:
            return "The printer name is invalid.";
        case platform::kErrorPrinterAlreadyExists:
            return "The printer already exists.";
        case 1805:
            return "The environment specified is invalid.";
        default:
            return "Error " + std::to_string(code) + ".";
    }
}

}  // namespace vem::setup
