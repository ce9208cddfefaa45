// Raw TCP ports (socket://HOST:PORT): connect, send the job, and wait until the printer has
// taken every byte before closing, each step bounded by the port timeout.
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/host/descriptor.h"
#include "spooler/port_io.h"

namespace vem::platform::host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAckPollMs = 10;

// Connects to one address; the error number on failure (ETIMEDOUT when it took too long).
int connectTo(const addrinfo& address, int timeoutMs, Descriptor& out) {
    Descriptor s(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address.ai_protocol));
    if (!s.isOpen()) return errno;
    if (::connect(s.get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) return errno;
        if (!waitWritable(s.get(), timeoutMs)) return ETIMEDOUT;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
        if (error != 0) return error;
    }
    out = std::move(s);
    return 0;
}

Status connectTarget(const PortTarget& target, int timeoutMs, Descriptor& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(target.host.c_str(), target.service.c_str(), &hints, &found);
    if (rc != 0) {
        return Status::failure(kErrorFileNotFound, __func__, "port",
                               "" + target.text + ": cannot find the host: " + ::gai_strerror(rc));
    }
    int error = 0;
    for (const addrinfo* a = found; a && !out.isOpen(); a = a->ai_next)
        error = connectTo(*a, timeoutMs, out);
    ::freeaddrinfo(found);
    if (out.isOpen()) return {};
    if (deliveriesCancelled()) return cancelledFailure(target.text);
    if (error == ETIMEDOUT) {
        return Status::failure(
            kErrorWriteFault, __func__, "port",
            "" + target.text + ": no connection within " + std::to_string(timeoutMs) + " ms");
    }
    return systemFailure(target.text, "cannot connect", error);
}

// Bytes sent but not yet acknowledged by the peer.
int unacknowledged(int fd) {
    int queued = 0;
    return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : 0;
}

// Closing with bytes still unacknowledged (or with unread answers of the printer) could drop
// the end of the job; so end our side, throw away what the printer says, and wait for its
// acknowledgement of every byte. The wait restarts whenever the printer takes more.
Status finish(int fd, const PortTarget& target, int timeoutMs) {
    ::shutdown(fd, SHUT_WR);
    int left = unacknowledged(fd);
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool peerTalks = true;
    while (left > 0) {
        if (deliveriesCancelled()) return cancelledFailure(target.text);
        if (Clock::now() >= deadline) {
            return Status::failure(kErrorWriteFault, __func__, "port",
                                   "" + target.text + ": the printer did not take the last " +
                                       std::to_string(left) + " bytes within " +
                                       std::to_string(timeoutMs) + " ms");
        }
        pollfd p{fd, static_cast<short>(peerTalks ? POLLIN : 0), 0};
        const int ready = ::poll(&p, 1, kAckPollMs);
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP)) && !(p.revents & POLLIN)) {
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            return systemFailure(
                target.text,
                "connection closed with " + std::to_string(left) + " bytes unacknowledged",
                error != 0 ? error : EPIPE);
        }
        if (ready > 0 && peerTalks) {
            char discard[4096];
            const ssize_t n = ::recv(fd, discard, sizeof discard, 0);
            if (n == 0) peerTalks = false;
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return systemFailure(target.text, "connection lost", errno);
            }
        }
        const int now = unacknowledged(fd);
        if (now < left) deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        left = now;
    }
    return {};
}

}  // namespace

Status deliverToSocket(const std::filesystem::path& spool, const PortTarget& target) {
    const int timeoutMs = portTimeoutMs();
    Descriptor socket;
    if (Status s = connectTarget(target, timeoutMs, socket); !s.ok()) return s;
    if (Status s = pumpSpool(spool, socket.get(), Endpoint::Socket, target.text, timeoutMs);
        !s.ok()) {
        return s;
    }
    return finish(socket.get(), target, timeoutMs);
}

}  // namespace vem::platform::host
