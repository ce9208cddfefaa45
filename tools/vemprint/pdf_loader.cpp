// PDF support as a module, loaded the first time a PDF is printed: from beside the program (the
// build tree) or from its library folder (installed).
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "tools/vemprint/pdf_source.h"

namespace vem::print {

namespace {

namespace fs = std::filesystem;

// Loaded once and kept: the documents it makes live in its code.
ReadPdfEntry loadModule(std::string& why) {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (const fs::path& candidate :
         {program / kPdfModule, program / VEM_PDF_MODULE_FROM_BINDIR / kPdfModule}) {
        if (!fs::exists(candidate, ec)) continue;
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* e = dlerror();
            why = e ? e : "cannot load it";
            return nullptr;
        }
        if (auto entry = reinterpret_cast<ReadPdfEntry>(dlsym(module, kReadPdfEntry))) return entry;
        why = candidate.string() + " has no entry point";
        return nullptr;
    }
    why = std::string(kPdfModule) + " is not installed beside vemprint";
    return nullptr;
}

}  // namespace

std::unique_ptr<PageSource> openPdf(const std::string& path, std::string& error) {
    static std::string why;
    static const ReadPdfEntry entry = loadModule(why);
    if (!entry) {
        error = "cannot print " + path + ": PDF support is missing (" + why + ")";
        return nullptr;
    }
    return std::unique_ptr<PageSource>(entry(path, error));
}

}  // namespace vem::print
