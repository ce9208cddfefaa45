// Delivery of a finished job to its port: files replaced whole, devices written as a stream.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/files.h"
#include "platform/host/descriptor.h"
#include "spooler/port_io.h"

namespace vem::platform::host {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkBytes = 65536;

// A reader that goes away raises SIGPIPE on a pipe or device; the delivery must fail, not end
// the process. The signal is held back on this thread and, when our write raised it, taken.
class PipeSignalGuard {
  public:
    PipeSignalGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalGuard() {
        if (!wasPending_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalGuard(const PipeSignalGuard&) = delete;
    PipeSignalGuard& operator=(const PipeSignalGuard&) = delete;

  private:
    sigset_t pipe_;
    sigset_t old_;
    bool wasPending_ = false;
};

Status fileFailure(const std::string& where, const std::string& what, const File& file) {
    return Status::failure(file.error(), "replaceFile", "port",
                           where + ": " + what + ": " + file.errorText());
}

// Writes one chunk whole; a descriptor that takes nothing for timeoutMs fails it.
Status writeChunk(int fd, const uint8_t* p, std::size_t size, Endpoint endpoint,
                  const std::string& where, int timeoutMs) {
    while (size > 0) {
        const ssize_t n =
            endpoint == Endpoint::Socket ? ::send(fd, p, size, MSG_NOSIGNAL) : ::write(fd, p, size);
        if (n > 0) {
            p += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return systemFailure(where, "write failed", errno);
        }
        if (!waitWritable(fd, timeoutMs)) {
            if (deliveriesCancelled()) return cancelledFailure(where);
            return Status::failure(
                kErrorWriteFault, __func__, "port",
                "" + where + " took no data for " + std::to_string(timeoutMs) + " ms");
        }
    }
    return {};
}

// A serial line in its default mode would turn line feeds into CR LF and eat other bytes; the
// printer must get the job as it is. The speed stays as the line was set up.
void makeRaw(int fd) {
    termios mode{};
    if (!isatty(fd) || tcgetattr(fd, &mode) != 0) return;
    cfmakeraw(&mode);
    tcsetattr(fd, TCSANOW, &mode);
}

Status deliverToStream(const fs::path& spool, const PortTarget& target) {
    Descriptor fd(::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) return systemFailure(target.text, "cannot open", errno);
    makeRaw(fd.get());
    Status s;
    {
        PipeSignalGuard guard;
        s = pumpSpool(spool, fd.get(), Endpoint::File, target.text, portTimeoutMs());
    }
    // A device reports a failed transfer of the last bytes as late as its close.
    if (!fd.close() && s.ok() && errno != EINTR) {
        s = systemFailure(target.text, "cannot close", errno);
    }
    return s;
}

// A delivery to a file port writes ".<name>.vem-<job id>.tmp" beside it and keeps that file
// locked while it writes. One whose lock nobody holds was left by a delivery that was killed:
// it is removed. A file of another kind under such a name is left alone.
void removeStaleTemporaries(const fs::path& target, const std::string& prefix) {
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        const std::string id = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
        const Descriptor fd(
            ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.isOpen()) continue;
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlink(it->path().c_str());
        }
    }
}

// Writes beside the target and renames over it, so the target holds either its previous
// content or the whole new job, never a part. The file beside it is made anew and exclusively:
// a link planted under its name is removed, never written through.
Status replaceFile(const fs::path& spool, const PortTarget& target, int64_t jobId) {
    const std::string prefix = "." + target.path.filename().string() + ".vem-";
    removeStaleTemporaries(target.path, prefix);
    const fs::path temp = target.path.parent_path() / (prefix + std::to_string(jobId) + ".tmp");
    File out = File::openNative(temp, FileMode::WriteReplace);
    if (!out.isOpen()) {
        return fileFailure(target.text, "cannot create " + temp.string(), out);
    }
    // Held until the process ends, so no other delivery takes this file for a stale one.
    ::flock(out.descriptor(), LOCK_EX | LOCK_NB);
    Status s = pumpSpool(spool, out.descriptor(), Endpoint::File, target.text, portTimeoutMs());
    if (s.ok() && !out.flush()) s = fileFailure(target.text, "cannot flush", out);
    if (!out.close() && s.ok()) s = fileFailure(target.text, "cannot close", out);
    if (s.ok() && ::rename(temp.c_str(), target.path.c_str()) != 0) {
        s = systemFailure(target.text, "cannot replace", errno);
    }
    if (!s.ok()) ::unlink(temp.c_str());
    return s;
}

}  // namespace

Status systemFailure(const std::string& where, const std::string& what, int error) {
    const uint32_t code = error == ENOENT || error == ENXIO || error == ENODEV ? kErrorFileNotFound
                          : error == EACCES || error == EPERM                  ? kErrorAccessDenied
                                                                               : kErrorWriteFault;
    return Status::failure(code, __func__, "port",
                           "" + where + ": " + what + ": " + std::strerror(error));
}

namespace {
// Constant-initialised and lock-free, so a signal handler may set it.
constinit std::atomic<bool> g_cancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void setDeliveriesCancelled(bool cancelled) {
    g_cancelled.store(cancelled);
}

bool deliveriesCancelled() {
    return g_cancelled.load();
}

Status cancelledFailure(const std::string& where) {
    return Status::failure(kErrorPrintCancelled, __func__, "port",
                           "" + where + ": the job was cancelled during delivery");
}

bool waitWritable(int fd, int timeoutMs) {
    // Short waits, so a cancel request is seen within kCancelPollMs however long the port
    // may take.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        if (deliveriesCancelled()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kCancelPollMs)));
        if (n < 0 && errno == EINTR) continue;
        if (n != 0) return n > 0;
    }
}

Status pumpSpool(const fs::path& spool, int fd, Endpoint endpoint, const std::string& where,
                 int timeoutMs) {
    File in = File::openNative(spool, FileMode::Read);
    if (!in.isOpen()) {
        return Status::failure(in.error(), __func__, "job",
                               "cannot read the spool file " + spool.string());
    }
    std::vector<uint8_t> chunk(kChunkBytes);
    for (;;) {
        const auto n = in.read(chunk.data(), chunk.size());
        if (!n)
            return Status::failure(in.error(), __func__, "job", "cannot read " + spool.string());
        if (*n == 0) return {};
        if (Status s = writeChunk(fd, chunk.data(), *n, endpoint, where, timeoutMs); !s.ok()) {
            return s;
        }
    }
}

Status deliverJob(const fs::path& spool, const PortTarget& target, int64_t jobId) {
    if (target.kind == PortKind::Socket) return deliverToSocket(spool, target);
    if (target.kind == PortKind::Stream) return deliverToStream(spool, target);
    // A file port may name a pipe or a device node outside /dev; those are written in place.
    struct stat st {};
    if (::stat(target.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            return Status::failure(kErrorAccessDenied, __func__, "port",
                                   "" + target.text + " is a folder");
        }
        return deliverToStream(spool, target);
    }
    return replaceFile(spool, target, jobId);
}

}  // namespace vem::platform::host
