// Control values asked of the printer over its port.
#include "spooler/port_control.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/host/descriptor.h"

namespace vem::platform::host {

namespace {

// Tries each address the lookup returns, in turn, and keeps the first that connects; -1 when the
// name cannot be resolved or none connects. No family is set in hints, so IPv4 and IPv6 addresses
// are both tried.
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

// Loops until every byte is out, because send may take only part. A zero or failed write that is
// not EINTR ends it with false.
bool sendAll(int fd, std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a printer that drops the connection is no answer, not the end of the
        // program; a device is no socket and takes a plain write.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

}  // namespace

int openPortStream(const PortTarget& target) {
    if (target.kind == PortKind::Socket) return connectTo(target);
    if (target.kind == PortKind::Stream) {
        // O_NOCTTY, so a terminal device does not become the process's controlling terminal.
        return ::open(target.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return -1;
}

bool isControlValue(std::u16string_view valueName) {
    // A prefix match: any name beginning with either, such as vmgetcmd12, counts.
    return valueName.starts_with(u"vmgetcmd") || valueName.starts_with(u"vmsetcmd");
}

std::optional<std::vector<uint8_t>> askControlValue(const PortTarget& target,
                                                    std::string_view valueName, std::size_t size,
                                                    int timeoutMs) {
    // Example: a 10000-byte buffer asks for 4096 bytes; a zero size asks nothing.
    size = std::min(size, kMaxControlReplyBytes);
    if (size == 0 || target.kind == PortKind::File) return std::nullopt;
    const Descriptor fd(openPortStream(target));
    if (fd.get() < 0) return std::nullopt;
    // Example: value vmgetcmd1 with size 4096 sends VMCTL vmgetcmd1 4096 and a line feed.
    const std::string question =
        "VMCTL " + std::string(valueName) + " " + std::to_string(size) + "\n";
    if (!sendAll(fd.get(), question)) return std::nullopt;
    std::vector<uint8_t> reply(size, 0);
    std::size_t filled = 0;
    while (filled < size) {
        pollfd p{fd.get(), POLLIN, 0};
        // The timeout counts from each wait for more bytes, so a printer that keeps trickling data
        // can take longer in all.
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(fd.get(), reply.data() + filled, size - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += std::size_t(n);
    }
    // A printer that answered nothing counts as no answer, not as an empty reply.
    if (filled == 0) return std::nullopt;
    // Only the bytes that came are the reply.
    reply.resize(filled);
    return reply;
}

}  // namespace vem::platform::host
