// Firmware devices and control values over the host print system's port targets.
#include "tools/vemconfig/firmware_port.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host/descriptor.h"
#include "platform/text.h"
#include "spooler/port_control.h"

namespace vem::config {

namespace {

using platform::host::Descriptor;
using platform::host::PortKind;
using platform::host::PortTarget;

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
        auto reply = platform::host::askControlValue(target_, platform::toAnsi(name), size,
                                                     platform::host::kControlReplyTimeoutMs);
        // Only the bytes that came count; the rest of the buffer stays zero.
        if (reply) reply->resize(size, 0);
        return reply;
    }

  private:
    PortTarget target_;
};

}  // namespace

std::unique_ptr<FirmwareDevice> openFirmwareDevice(const PortTarget& target) {
    const int fd = platform::host::openPortStream(target);
    if (fd < 0) return nullptr;
    return std::make_unique<PortDevice>(fd);
}

std::unique_ptr<ControlChannel> portControlChannel(const PortTarget& target) {
    if (target.kind == PortKind::File) return nullptr;
    return std::make_unique<PortControl>(target);
}

}  // namespace vem::config
