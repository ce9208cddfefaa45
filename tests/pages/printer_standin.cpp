// The printer stand-in's connections, served by one thread with poll.
#include "tests/pages/printer_standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace vem::test {

namespace {

// One accepted connection. head gathers bytes until six have arrived, and then exactly one of
// control or data is set for good.
struct Connection {
    std::string head;  // the first bytes, until it is known what the connection is
    bool control = false;
    bool data = false;
    std::size_t bytes = 0;
};

}  // namespace

// The address's port is zero, so the system picks a free one, and getsockname reads it back. The
// stop pipe must exist before the thread starts, and a failure in any step throws.
PrinterStandIn::PrinterStandIn(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 || ::pipe(stopPipe_) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("printer stand-in: no local port");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// A byte on the stop pipe wakes serve's poll, which then breaks out and closes its connections.
// Joining before closing the descriptors keeps the thread from polling closed ones.
PrinterStandIn::~PrinterStandIn() {
    const char stop = 0;
    (void)!::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::string PrinterStandIn::portUri() const {
    return "socket://127.0.0.1:" + std::to_string(port_);
}

// serve appends from its own thread, so readers get a copy taken under the mutex.
std::vector<uint8_t> PrinterStandIn::received() {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> PrinterStandIn::questions() {
    std::lock_guard lock(mutex_);
    return questions_;
}

bool PrinterStandIn::inUpdateMode() {
    std::lock_guard lock(mutex_);
    return updateMode_;
}

// The reply is size bytes, capped at 64, all zero to begin with. A size of 0 returns that empty
// reply with no change of mode, though the question is still recorded. The version is copied from
// byte 5 on, cut to fit. The checksum goes low byte first, so 0x1234 gives 0x34 then 0x12.
std::vector<uint8_t> PrinterStandIn::answer(const std::string& name, std::size_t size) {
    std::lock_guard lock(mutex_);
    questions_.push_back(name);
    std::vector<uint8_t> reply(std::min<std::size_t>(size, 64), 0);
    if (reply.empty()) return reply;
    if (name == "vmsetcmd3") updateMode_ = true;
    if (name == "vmsetcmd4" && behaviour_.leavesUpdateMode) updateMode_ = false;
    if (name == "vmgetcmd1") reply[0] = behaviour_.offline ? 8 : 0;
    if (name == "vmgetcmd5" || name == "vmsetcmd3" || name == "vmsetcmd4") {
        reply[0] = updateMode_ ? 1 : 0;
    }
    if (name == "vmgetcmd2") {
        std::copy_n(behaviour_.version.begin(),
                    std::min(behaviour_.version.size(), reply.size() - 5), reply.begin() + 5);
    }
    if (name == "vmgetcmd7") {
        reply[0] = uint8_t(behaviour_.checksum & 0xFF);
        reply[1] = uint8_t(behaviour_.checksum >> 8);
    }
    return reply;
}

void PrinterStandIn::serve() {
    std::map<int, Connection> open;
    const auto finish = [&](int fd) {
        ::close(fd);
        open.erase(fd);
    };
    for (;;) {
        // The list is rebuilt each time round: the stop pipe is at index 0, the listener at 1, and
        // open connections from 2 on. A failed poll simply polls again.
        std::vector<pollfd> fds = {{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto& [fd, c] : open) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) open[fd] = Connection{};
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            const int fd = fds[i].fd;
            Connection& c = open[fd];
            uint8_t buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                finish(fd);
                continue;
            }
            if (!c.data && !c.control) c.head.append(reinterpret_cast<char*>(buffer), n);
            // A connection whose first six bytes are "VMCTL " is control. Any other connection is
            // data, and its buffered head counts as the first bytes received.
            if (!c.data && !c.control && c.head.size() >= 6) {
                c.control = c.head.starts_with("VMCTL ");
                c.data = !c.control;
                if (c.data) {
                    std::lock_guard lock(mutex_);
                    received_.insert(received_.end(), c.head.begin(), c.head.end());
                    c.bytes = c.head.size();
                }
            } else if (c.data) {
                std::lock_guard lock(mutex_);
                received_.insert(received_.end(), buffer, buffer + n);
                c.bytes += std::size_t(n);
            }
            // With dropAfter set, a data connection is closed once it has received at least that
            // many bytes, so the sender sees the port close mid-document.
            if (c.data && behaviour_.dropAfter && c.bytes >= *behaviour_.dropAfter) {
                finish(fd);
                continue;
            }
            // A control line reads "VMCTL name size\n", with 64 used when there is no size. For
            // example, "VMCTL vmgetcmd2 32\n" asks for 32 bytes. One reply is written, and then
            // the connection closes.
            const auto end = c.head.find('\n');
            if (c.control && end != std::string::npos) {
                const std::string line = c.head.substr(6, end - 6);
                const auto blank = line.find(' ');
                const std::string name = line.substr(0, blank);
                const std::size_t size =
                    blank == std::string::npos ? 64 : std::stoul(line.substr(blank + 1));
                const auto reply = answer(name, size);
                (void)!::write(fd, reply.data(), reply.size());
                finish(fd);
            }
        }
    }
    // After a stop, any connections still open are closed here.
    for (auto& [fd, c] : open) ::close(fd);
}

}  // namespace vem::test
