// Files and folders, named the way the driver names them (Windows paths in UTF-16).
//
// On Windows the paths are used as they are. On Linux a path with a drive letter ("c:\\1",
// "C:\\logs\\a.prt") lies under the host root: <root>/c/1, <root>/c/logs/a.prt; any other path
// is taken as a Linux path. The root is $VEM_ROOT, else ${XDG_DATA_HOME:-$HOME/.local/share}/vem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vem::platform {

// The folder everything of the host print system lives in (Linux); empty on Windows.
std::filesystem::path hostRoot();

// The file system path a driver path stands for.
std::filesystem::path nativePath(std::u16string_view driverPath);

// PathFileExistsW.
bool pathExists(std::u16string_view driverPath);

// SHCreateDirectoryExW: creates the folder and its missing parents; true when it exists after.
bool createDirectories(std::u16string_view driverPath);

enum class FileMode {
    Read,          // existing file, shared for reading
    WriteReplace,  // create or truncate, shared for reading (CREATE_ALWAYS)
    CreateNew,     // create only when the name is free (CREATE_NEW); fails with kErrorFileExists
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

    // Reads up to `size` bytes; the count read, or nothing on failure.
    std::optional<std::size_t> read(void* buffer, std::size_t size);
    // Writes all bytes; false when not all could be written.
    bool write(const void* data, std::size_t size);
    void close();

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    uint32_t error_ = 0;
};

// Whole-file read with an upper bound; nothing when the file is missing, unreadable or larger.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                  std::size_t maxBytes);

}  // namespace vem::platform
