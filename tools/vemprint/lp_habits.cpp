// The printer when -p is missing, and standard input as a document.
#include "tools/vemprint/lp_habits.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/text.h"
#include "spooler/printer_table.h"
#include "spooler/store.h"
#include "tools/vemprint/page_source.h"

namespace vem::print {

namespace fs = std::filesystem;

std::optional<std::string> defaultPrinter(const fs::path& root, std::string& error) {
    // $PRINTER is tried before $LPDEST, and a variable that is set but empty counts as unset.
    for (const char* variable : {"PRINTER", "LPDEST"}) {
        if (const char* name = std::getenv(variable); name && *name) return std::string(name);
    }
    // Looking must not make a print system where there is none.
    std::error_code ec;
    // Only the presence of spool.db is checked, so Store::open is never reached under a root with
    // no print system.
    if (root.empty() || !fs::exists(root / "spool.db", ec)) {
        error =
            "no printer given (-p PRINTER, or PRINTER in the environment) and no print system "
            "at " +
            (root.empty() ? std::string("the default root") : root.string());
        return std::nullopt;
    }
    platform::host::Status status;
    const auto store = platform::host::Store::open(root, status);
    std::vector<platform::host::PrinterRecord> printers;
    // When opening fails, `status` already holds that failure, and listing is skipped.
    if (store) status = platform::host::listPrinters(*store, printers);
    if (!status.ok()) {
        error = status.message();
        return std::nullopt;
    }
    // The first record marked as default wins.
    for (const auto& p : printers) {
        if (p.isDefault) return platform::toAnsi(p.info.name);
    }
    error =
        "no printer given (-p PRINTER) and the print system has no default printer "
        "(vemspool set-default PRINTER)";
    return std::nullopt;
}

StandardInput::~StandardInput() {
    if (folder_.empty()) return;
    std::error_code ec;
    // The whole folder goes, including a part-written file left by a failed take. Errors are
    // ignored, since a destructor cannot report them.
    fs::remove_all(folder_, ec);
}

bool StandardInput::take(PrintOptions& options, std::string& error) {
    fs::path file;
    for (std::string& name : options.files) {
        if (name != "-") continue;
        // Every "-" in the list shares one file, because standard input can only be read once.
        if (file.empty()) {
            std::string pattern = (fs::temp_directory_path() / "vemprint.XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {  // a folder of our own, mode 0700
                error = "cannot keep standard input: " + std::string(std::strerror(errno));
                return false;
            }
            folder_ = pattern;
            file = folder_ / "stdin";
            // "x" creates the file exclusively, so an existing file is never reused, even inside
            // the new folder.
            FILE* out = std::fopen(file.c_str(), "wbx");
            if (!out) {
                error = "cannot keep standard input: " + std::string(std::strerror(errno));
                return false;
            }
            std::vector<char> buffer(1 << 16);
            uint64_t total = 0;
            bool ok = true;
            while (ok) {
                const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), stdin);
                // A zero-byte read ends the loop at end of input or on a read error, which ferror
                // separates afterwards.
                if (n == 0) break;
                total += n;
                // Once the total passes the limit, the chunk that crossed it is not written and
                // the loop ends. `ok` also turns false on a short write.
                ok = total <= kMaxDocumentBytes && std::fwrite(buffer.data(), 1, n, out) == n;
            }
            const bool readError = std::ferror(stdin) != 0;
            if (std::fclose(out) != 0) ok = false;
            if (!ok || readError) {
                // Going over the limit is reported as such; any other failure, whether reading,
                // writing or closing, counts as "cannot read".
                error = total > kMaxDocumentBytes
                            ? "standard input is larger than " +
                                  std::to_string(kMaxDocumentBytes >> 20) + " MiB"
                            : "cannot read standard input";
                return false;
            }
        }
        name = file.string();
    }
    // The title is only given when some "-" was actually replaced, and never overrides one from
    // the command line.
    if (!file.empty() && !options.title) options.title = "standard input";
    return true;
}

}  // namespace vem::print
