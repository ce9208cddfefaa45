// vemprint --preview: a picture of what the printer got, decoded from the job's own bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vem::print {

class JobPreview {
  public:
    // Reads the job's spool file. Called once the driver has ended its document and before the
    // print system delivers the job, which removes the file; false, with `error` set, when the
    // file cannot be read.
    bool keep(const std::filesystem::path& root, uint32_t jobId, std::string& error);

    // Writes the picture of the kept bytes to `out` (a VML job's page records come from the
    // hand-over folder under `root`); the reason when it cannot.
    std::string write(const std::filesystem::path& root, const std::string& out) const;

  private:
    std::vector<uint8_t> bytes_;
    uint32_t jobId_ = 0;
};

}  // namespace vem::print
