// A file descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <utility>

namespace vem::platform::host {

// Owns one descriptor (or none, -1) and closes it when it goes; moving hands the descriptor on.
// The destructor does not look at the close's result: code that must know whether the last bytes
// arrived calls close() and reads it.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

    // Closes the descriptor now, leaving the holder empty; false, with errno set, when the system
    // reports a failure (a device may report a failed transfer only here). True when empty.
    bool close() noexcept {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

}  // namespace vem::platform::host
