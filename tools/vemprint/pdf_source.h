// PDF support, kept apart because poppler and the libraries it brings cost more to load than a
// whole receipt costs to print: vemprint loads it as a module (libvemprint_pdf.so) only when a
// PDF is printed; the tests link it directly.
#pragma once

#include <memory>
#include <string>

#include "tools/vemprint/page_source.h"

namespace vem::print {

// The PDF document in the file (poppler-cpp), checked as openPageSource promises.
std::unique_ptr<PageSource> readPdf(const std::string& path, std::string& error);

// The module's entry point, by this name: readPdf, the result owned by the caller.
using ReadPdfEntry = PageSource* (*)(const std::string& path, std::string& error);
inline constexpr const char* kReadPdfEntry = "vemprintReadPdf";
inline constexpr const char* kPdfModule = "libvemprint_pdf.so";

}  // namespace vem::print
