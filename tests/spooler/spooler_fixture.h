// A fresh host print system per test: a temporary folder with the root inside it, a driver
// installed, and helpers to add and open printers.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/text.h"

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

// A TCP listener on 127.0.0.1 with a port the system picked.
class Listener {
  public:
    explicit Listener(int receiveBuffer = 0) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) {
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }

    void listenNow() { listen(fd_, 4); }
    std::u16string target() const {
        return platform::fromAnsi("socket://127.0.0.1:" + std::to_string(port_));
    }
    // Accepts one connection and reads it to its end.
    std::string receiveOne() {
        const int c = accept(fd_, nullptr, nullptr);
        std::string got;
        char buffer[65536];
        for (ssize_t n; (n = read(c, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
        close(c);
        return got;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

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
