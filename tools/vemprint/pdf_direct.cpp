// PDF support linked in: for programs that carry poppler anyway (the tests).
#include "tools/vemprint/pdf_source.h"

namespace vem::print {

std::unique_ptr<PageSource> openPdf(const std::string& path, std::string& error) {
    return readPdf(path, error);
}

}  // namespace vem::print
