// Firmware devices and control values over the host print system's port targets.
#include "tools/vemconfig/firmware_port.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/text.h"

namespace vem::config {

namespace {

using platform::host::PortKind;
using platform::host::PortTarget;

constexpr int kReplyTimeoutMs = 5000;

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

int connectTo(const PortTarget& target) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(target.host.c_str(), target.service.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

int openTarget(const PortTarget& target) {
    if (target.kind == PortKind::Socket) return connectTo(target);
    if (target.kind == PortKind::Stream) {
        return ::open(target.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return -1;
}

bool writeAll(int fd, const uint8_t* data, std::size_t size, std::size_t* written) {
    *written = 0;
    while (*written < size) {
        // MSG_NOSIGNAL on sockets: a printer that drops the connection is a failed write, not
        // the end of the program.
        const ssize_t n = ::send(fd, data + *written, size - *written, MSG_NOSIGNAL);
        const ssize_t m =
            (n < 0 && errno == ENOTSOCK) ? ::write(fd, data + *written, size - *written) : n;
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) return false;
        *written += std::size_t(m);
    }
    return true;
}

class PortDevice final : public FirmwareDevice {
  public:
    explicit PortDevice(int fd) : fd_(fd) {}
    bool write(const uint8_t* data, std::size_t size, std::size_t* written) override {
        return writeAll(fd_.get(), data, size, written);
    }

  private:
    Descriptor fd_;
};

class PortControl final : public ControlChannel {
  public:
    explicit PortControl(PortTarget target) : target_(std::move(target)) {}
    std::optional<std::vector<uint8_t>> query(std::u16string_view name, std::size_t size) override {
        const Descriptor fd(openTarget(target_));
        if (fd.get() < 0) return std::nullopt;
        const std::string question =
            "VMCTL " + platform::toAnsi(name) + " " + std::to_string(size) + "\n";
        std::size_t written = 0;
        if (!writeAll(fd.get(), reinterpret_cast<const uint8_t*>(question.data()), question.size(),
                      &written)) {
            return std::nullopt;
        }
        std::vector<uint8_t> reply(size, 0);
        std::size_t filled = 0;
        while (filled < size) {
            pollfd p{fd.get(), POLLIN, 0};
            if (::poll(&p, 1, kReplyTimeoutMs) <= 0) break;
            const ssize_t n = ::read(fd.get(), reply.data() + filled, size - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            filled += std::size_t(n);
        }
        // Only the bytes that came count; the rest of the buffer stays zero.
        if (filled == 0) return std::nullopt;
        return reply;
    }

  private:
    PortTarget target_;
};

}  // namespace

std::unique_ptr<FirmwareDevice> openFirmwareDevice(const PortTarget& target) {
    const int fd = openTarget(target);
    if (fd < 0) return nullptr;
    return std::make_unique<PortDevice>(fd);
}

std::unique_ptr<ControlChannel> portControlChannel(const PortTarget& target) {
    if (target.kind == PortKind::File) return nullptr;
    return std::make_unique<PortControl>(target);
}

}  // namespace vem::config
