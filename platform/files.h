// Files and folders, named the way the driver names them (Windows paths in UTF-16).
//
// On Windows the paths are used as they are. On Linux a path with a drive letter ("c:\\1",
// "C:\\logs\\a.prt") lies under the host root: <root>/c/1, <root>/c/logs/a.prt; any other path
// is taken as a Linux path. The root is $VEM_ROOT, else ${XDG_DATA_HOME:-$HOME/.local/share}/vem,
// with the user's home from the password database when HOME is not set.
//
// What the driver and the print system create is theirs alone. A file is never created through a
// symbolic link or into a file someone else made: it is made anew, exclusively. On Linux new
// files get mode 0600 and new folders 0700, whatever the umask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vem::platform {

// The folder everything of the host print system lives in (Linux); empty on Windows, and on
// Linux when no home folder can be found (hostRootProblem() says why, for messages). A shared
// folder such as /tmp is never taken in its place: others could plant a store there.
std::filesystem::path hostRoot();
std::string hostRootProblem();

// The file system path a driver path stands for; empty for a drive-letter path when there is no
// host root.
std::filesystem::path nativePath(std::u16string_view driverPath);

// "folder<separator>name" with the separator of the folder's kind of path: a backslash for a
// Windows path (every path on Windows, a drive-letter path on Linux), else '/'. A separator that
// already ends the folder is not doubled.
std::u16string joinPath(std::u16string_view folder, std::u16string_view name);

// PathFileExistsW.
bool pathExists(std::u16string_view driverPath);

// SHCreateDirectoryExW: creates the folder and its missing parents; true when it exists after.
bool createDirectories(std::u16string_view driverPath);
bool createDirectoriesNative(const std::filesystem::path& path);

enum class FileMode {
    Read,          // existing file, shared for reading
    WriteReplace,  // a new file in place of whatever had the name (a file or a link is removed,
                   // never written through), shared for reading
    CreateNew,     // create only when the name is free, even of a dangling link (CREATE_NEW);
                   // fails with kErrorFileExists
};

// A file handle that closes itself.
class File {
  public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens a file; on failure the result is closed and error() tells why (a Windows code).
    static File open(std::u16string_view driverPath, FileMode mode);
    static File openNative(const std::filesystem::path& path, FileMode mode);

    bool isOpen() const;
    uint32_t error() const { return error_; }
    // The system's own text for the last failure ("No space left on device"); empty when none.
    std::string errorText() const;

    // Reads up to `size` bytes; the count read, or nothing on failure.
    std::optional<std::size_t> read(void* buffer, std::size_t size);
    // Writes all bytes; false when not all could be written.
    bool write(const void* data, std::size_t size);
    // Puts what was written on the disk (fsync, FlushFileBuffers); false when that fails.
    bool flush();
    // Closes the file; false when the system reports a failed write only now (as network and
    // some local file systems do).
    bool close();
#ifndef _WIN32
    // The descriptor, for code that writes with its own waits (the print system's ports).
    int descriptor() const {
        return fd_;
    }
#endif

  private:
    void fail(unsigned long systemError);

#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    uint32_t error_ = 0;
    unsigned long systemError_ = 0;  // errno or GetLastError of the last failure
};

// Whole-file read with an upper bound; nothing when the file is missing, unreadable or larger.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                  std::size_t maxBytes);

}  // namespace vem::platform
