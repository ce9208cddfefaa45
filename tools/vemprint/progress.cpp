// The progress line.
#include "tools/vemprint/progress.h"

#include <unistd.h>

namespace vem::print {

namespace {

// A job shorter than this shows nothing.
constexpr std::chrono::milliseconds kQuietStart{500};

}  // namespace

// enabled_ is decided once, here: when `out` is not a terminal (a pipe or a file), page() never
// prints and finish() has nothing to clear.
Progress::Progress(std::FILE* out, std::size_t pages)
    : out_(out),
      enabled_(isatty(fileno(out)) != 0),
      pages_(pages),
      start_(std::chrono::steady_clock::now()) {}

void Progress::page(std::size_t page) {
    // The clock starts at construction, so calls within the first half second print nothing; a job
    // that ends that soon never shows a line.
    if (!enabled_ || std::chrono::steady_clock::now() - start_ < kQuietStart) return;
    std::fprintf(out_, "\rvemprint: page %zu of %zu ", page, pages_);
    std::fflush(out_);
    shown_ = true;
}

void Progress::finish() {
    if (!shown_) return;
    // "\r" goes back to the line's start and ESC [K erases to its end; shown_ turning false makes
    // a second call, such as the destructor's, do nothing.
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
    shown_ = false;
}

}  // namespace vem::print
