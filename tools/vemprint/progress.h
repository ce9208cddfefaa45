// Progress of a long job, on the terminal only: a line that counts the pages, shown once the job
// has run for a moment, and cleared at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace vem::print {

class Progress {
  public:
    // Shown only when `out` is a terminal.
    Progress(std::FILE* out, std::size_t pages);
    ~Progress() { finish(); }

    // Page `page` (from 1) is about to be drawn.
    void page(std::size_t page);
    // Clears the line.
    void finish();

  private:
    std::FILE* out_;
    bool enabled_;
    bool shown_ = false;
    std::size_t pages_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace vem::print
