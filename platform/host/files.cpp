// Files and folders on Linux, with drive-letter paths mapped under the host root.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace vem::platform {

namespace fs = std::filesystem;

namespace {

uint32_t errorFromErrno(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return kErrorFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrorAccessDenied;
        case EEXIST:
            return kErrorFileExists;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        default:
            return kErrorWriteFault;
    }
}

bool hasDriveLetter(std::u16string_view p) {
    return p.size() >= 2 && p[1] == u':' &&
           ((p[0] >= u'a' && p[0] <= u'z') || (p[0] >= u'A' && p[0] <= u'Z'));
}

}  // namespace

fs::path hostRoot() {
    if (const char* root = std::getenv("VEM_ROOT"); root && *root) return fs::path(root);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return fs::path(data) / "vem";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local/share/vem";
}

fs::path nativePath(std::u16string_view driverPath) {
    if (!hasDriveLetter(driverPath)) return fs::path(toAnsi(driverPath));
    std::string rest = toAnsi(driverPath.substr(2));
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    const char drive = static_cast<char>(driverPath[0] | 0x20);  // lower case
    fs::path result = hostRoot() / std::string(1, drive);
    // Walk the parts so that "c:\\a\\..\\..\\x" cannot climb out of the drive folder.
    for (const auto& part : fs::path(rest)) {
        const std::string s = part.string();
        if (s.empty() || s == "/" || s == ".") continue;
        if (s == "..") {
            if (result != hostRoot() / std::string(1, drive)) result = result.parent_path();
            continue;
        }
        result /= part;
    }
    return result;
}

bool pathExists(std::u16string_view driverPath) {
    std::error_code ec;
    return fs::exists(nativePath(driverPath), ec);
}

bool createDirectories(std::u16string_view driverPath) {
    std::error_code ec;
    const fs::path p = nativePath(driverPath);
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

File::~File() {
    close();
}

File::File(File&& other) noexcept : fd_(other.fd_), error_(other.error_) {
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        error_ = other.error_;
        other.fd_ = -1;
    }
    return *this;
}

File File::open(std::u16string_view driverPath, FileMode mode) {
    return openNative(nativePath(driverPath), mode);
}

File File::openNative(const fs::path& path, FileMode mode) {
    File f;
    int flags = O_CLOEXEC;
    switch (mode) {
        case FileMode::Read:
            flags |= O_RDONLY;
            break;
        case FileMode::WriteReplace:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case FileMode::CreateNew:
            flags |= O_WRONLY | O_CREAT | O_EXCL;
            break;
    }
    f.fd_ = ::open(path.c_str(), flags, 0644);
    if (f.fd_ < 0) f.error_ = errorFromErrno(errno);
    return f;
}

bool File::isOpen() const {
    return fd_ >= 0;
}

std::optional<std::size_t> File::read(void* buffer, std::size_t size) {
    if (fd_ < 0) return std::nullopt;
    std::size_t total = 0;
    auto* p = static_cast<char*>(buffer);
    while (total < size) {
        const ssize_t n = ::read(fd_, p + total, size - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errorFromErrno(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

bool File::write(const void* data, std::size_t size) {
    if (fd_ < 0) return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = errorFromErrno(errno);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vem::platform
