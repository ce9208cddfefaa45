// A fresh host print system per test: a temporary folder with the root inside it, a driver
// installed, and helpers to add and open printers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "spooler/host_printer.h"

namespace vem::test {

// A temporary folder that VEM_ROOT points into while it lives. USB discovery looks at an empty
// tree under it, so no printer of the machine running the tests is ever reached.
class TempRoot {
  public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& folder() const { return folder_; }  // scratch space
    std::filesystem::path root() const { return folder_ / "root"; }  // the print system

  private:
    std::filesystem::path folder_;
};

// Whole-file helpers; writeFile creates the missing folders.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

class HostTest : public ::testing::Test {
  protected:
    static constexpr const char16_t* kDriver = u"Kalto KTL-PR100";

    // Registers kDriver with stand-in files in the host environment's driver directory.
    void SetUp() override;

    // Adds a printer on the port with kDriver; fails the test when it cannot.
    void addPrinter(std::u16string_view name, std::u16string_view port);
    std::unique_ptr<platform::host::HostPrinter> open(std::u16string_view name);
    // A whole RAW job of one page; the job id, 0 when any step failed.
    uint32_t print(platform::Printer& printer, std::string_view bytes);

    TempRoot temp_;
};

}  // namespace vem::test
