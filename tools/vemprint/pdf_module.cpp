// The entry point of the PDF module.
#include "tools/vemprint/pdf_source.h"

// Found by dlsym under this unmangled name; the caller owns the result, and any exception becomes
// null with error set.
extern "C" __attribute__((visibility("default"))) vem::print::PageSource* vemprintReadPdf(
    const std::string& path, std::string& error) {
    try {
        return vem::print::readPdf(path, error).release();
    } catch (...) {
        error = path + " cannot be read (out of memory?)";
        return nullptr;
    }
}
