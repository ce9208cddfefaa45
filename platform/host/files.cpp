// Files and folders on Linux, with drive-letter paths mapped under the host root.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace vem::platform {

namespace fs = std::filesystem;

namespace {

// Maps an errno value to the Windows code that callers report. ENOTDIR counts as not found because
// a part of the path is not a folder. Any errno not listed, ENOSPC included, becomes a write
// fault.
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
        case ELOOP:  // O_NOFOLLOW met a link: the name is taken
            return kErrorFileExists;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        default:
            return kErrorWriteFault;
    }
}

// Needs an ASCII letter followed by a colon, so "c:" alone counts, while "1:\\x" does not.
bool hasDriveLetter(std::u16string_view p) {
    return p.size() >= 2 && p[1] == u':' &&
           ((p[0] >= u'a' && p[0] <= u'z') || (p[0] >= u'A' && p[0] <= u'Z'));
}

// Owner read and write only; folders also get the owner's search bit.
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;
// A name taken again between removing it and creating the file is removed again this often.
constexpr int kReplaceAttempts = 4;

// The home folder of the user the process runs for, from the password database.
std::string passwordHome() {
    // sysconf answers -1 when the system sets no limit, so a 16384-byte buffer serves then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // Any lookup failure, a missing entry or a home that is not absolute gives an empty string,
    // which hostRoot turns into an empty root.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return passwordHome();
}

// O_EXCL with O_NOFOLLOW fails on any existing name, a dangling link included, so an existing file
// is never opened or truncated here.
int openExclusive(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
}

}  // namespace

// The first variable that is set and non-empty wins, then the home folder. Without a home the
// result is empty, which nativePath passes on as an empty path.
fs::path hostRoot() {
    if (const char* root = std::getenv("VEM_ROOT"); root && *root) return fs::path(root);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return fs::path(data) / "vem";
    }
    const std::string home = homeFolder();
    if (home.empty()) return {};
    return fs::path(home) / ".local/share/vem";
}

std::string hostRootProblem() {
    return "no folder for the print system: HOME is not set and the user has no home folder in "
           "the password database (set VEM_ROOT or give --root)";
}

// A path without a drive letter is only converted, with its separators kept. "C:\\Docs\\x.prn"
// becomes <root>/c/Docs/x.prn, with bit 0x20 lower-casing the letter.
fs::path nativePath(std::u16string_view driverPath) {
    if (!hasDriveLetter(driverPath)) return fs::path(toAnsi(driverPath));
    std::string rest = toAnsi(driverPath.substr(2));
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    const char drive = static_cast<char>(driverPath[0] | 0x20);  // lower case
    const fs::path root = hostRoot();
    if (root.empty()) return {};
    fs::path result = root / std::string(1, drive);
    // Walk the parts so that "c:\\a\\..\\..\\x" cannot climb out of the drive folder.
    for (const auto& part : fs::path(rest)) {
        const std::string s = part.string();
        // Iterating a path yields "/" for the leading separator and an empty part for a trailing
        // one; neither of them, nor ".", adds a level.
        if (s.empty() || s == "/" || s == ".") continue;
        if (s == "..") {
            // For "c:\\a\\..\\..\\x" the result goes <root>/c/a, then <root>/c, stays at <root>/c,
            // and ends as <root>/c/x.
            if (result != root / std::string(1, drive)) result = result.parent_path();
            continue;
        }
        result /= part;
    }
    return result;
}

// A backslash is used for drive paths and a slash otherwise. It is added only when the folder does
// not already end in it; an empty folder gives the bare name.
std::u16string joinPath(std::u16string_view folder, std::u16string_view name) {
    const char16_t separator = hasDriveLetter(folder) ? u'\\' : u'/';
    std::u16string path(folder);
    if (!path.empty() && path.back() != separator) path += separator;
    path += name;
    return path;
}

bool pathExists(std::u16string_view driverPath) {
    std::error_code ec;
    const fs::path p = nativePath(driverPath);
    return !p.empty() && fs::exists(p, ec);
}

bool createDirectories(std::u16string_view driverPath) {
    return createDirectoriesNative(nativePath(driverPath));
}

// Missing ancestors are created first, top down. The parent != path test ends the recursion at
// "/", whose parent is itself.
bool createDirectoriesNative(const fs::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    const fs::path parent = path.parent_path();
    if (parent != path && !parent.empty() && !createDirectoriesNative(parent)) return false;
    if (::mkdir(path.c_str(), kPrivateFolder) == 0) {
        // The umask may have taken bits the owner needs; the folder is the owner's alone.
        ::chmod(path.c_str(), kPrivateFolder);
        return true;
    }
    // EEXIST means the name appeared since the check; this still succeeds only when that name is a
    // folder.
    return errno == EEXIST && fs::is_directory(path, ec);
}

File::~File() {
    close();
}

// The source is left empty so that its destructor closes nothing.
File::File(File&& other) noexcept
    : fd_(other.fd_), error_(other.error_), systemError_(other.systemError_) {
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        error_ = other.error_;
        systemError_ = other.systemError_;
        other.fd_ = -1;
    }
    return *this;
}

File File::open(std::u16string_view driverPath, FileMode mode) {
    return openNative(nativePath(driverPath), mode);
}

File File::openNative(const fs::path& path, FileMode mode) {
    File f;
    if (mode == FileMode::Read) {
        f.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } else {
        f.fd_ = openExclusive(path);
        // Whatever has the name is taken away, never written through: a link planted there
        // would otherwise send our bytes into someone else's file.
        for (int attempt = 1; mode == FileMode::WriteReplace && f.fd_ < 0 && errno == EEXIST &&
                              attempt < kReplaceAttempts;
             ++attempt) {
            // An ENOENT means the name is already gone, so the open is simply retried. Any other
            // unlink failure ends the attempts, and its errno is the one recorded. Four attempts
            // mean one first open and at most three removals.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) break;
            f.fd_ = openExclusive(path);
        }
        // The umask may have taken the owner's bits; the file is the owner's alone.
        if (f.fd_ >= 0) ::fchmod(f.fd_, kPrivateFile);
    }
    // On this path errno still belongs to the last failing open or unlink.
    if (f.fd_ < 0) f.fail(static_cast<unsigned long>(errno));
    return f;
}

void File::fail(unsigned long systemError) {
    systemError_ = systemError;
    error_ = errorFromErrno(static_cast<int>(systemError));
}

std::string File::errorText() const {
    return systemError_ == 0 ? std::string() : std::strerror(static_cast<int>(systemError_));
}

bool File::isOpen() const {
    return fd_ >= 0;
}

// Fills the buffer across short reads and interruptions. A count below size means the file ended,
// and 0 means it was already at its end. After an error, the bytes already read are not reported.
std::optional<std::size_t> File::read(void* buffer, std::size_t size) {
    if (fd_ < 0) return std::nullopt;
    std::size_t total = 0;
    auto* p = static_cast<char*>(buffer);
    while (total < size) {
        const ssize_t n = ::read(fd_, p + total, size - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fail(static_cast<unsigned long>(errno));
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
        // A write that returns 0 would make this loop spin, so it is recorded as ENOSPC, which
        // maps to a write fault.
        if (n <= 0) {
            fail(static_cast<unsigned long>(n < 0 ? errno : ENOSPC));
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool File::flush() {
    if (fd_ < 0) return false;
    // fsync waits for the storage device, so a failure it reports only then shows up here.
    if (::fsync(fd_) == 0) return true;
    fail(static_cast<unsigned long>(errno));
    return false;
}

bool File::close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    // The descriptor is forgotten before errno is checked, so a failed close is never retried on a
    // number that may already be reused.
    fd_ = -1;
    // EINTR leaves the descriptor closed on Linux and says nothing about the data.
    if (rc == 0 || errno == EINTR) return true;
    fail(static_cast<unsigned long>(errno));
    return false;
}

}  // namespace vem::platform
