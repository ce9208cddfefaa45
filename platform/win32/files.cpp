// Files and folders on Windows: the driver's paths are used as they are.
#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/win32/wide.h"

namespace vem::platform {

namespace fs = std::filesystem;

namespace {

// A name taken again between removing it and creating the file is removed again this often.
constexpr int kReplaceAttempts = 4;

// Opens only when nothing has the name yet and returns INVALID_HANDLE_VALUE otherwise, with the
// reason left for GetLastError; callers read ERROR_FILE_EXISTS or ERROR_ALREADY_EXISTS there to
// tell a taken name from other faults. FILE_SHARE_READ lets others read the file while it is being
// written.
HANDLE createExclusive(const fs::path& path) {
    // CREATE_NEW with the reparse point flag: a link that has the name makes the name taken,
    // never leads the file somewhere else.
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

// Windows has no host root, so this is an empty path; hostRootProblem gives the text that explains
// why.
fs::path hostRoot() {
    return {};
}

std::string hostRootProblem() {
    return "the host print system exists on Linux only";
}

std::u16string joinPath(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    // A backslash is added only between a non-empty folder and the name, and only when the folder
    // lacks a separator: "C:\dir" with "a.txt" gives "C:\dir\a.txt", and "" with "a.txt" gives
    // just "a.txt".
    if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
    path += name;
    return path;
}

fs::path nativePath(std::u16string_view driverPath) {
    return fs::path(toWide(driverPath));
}

bool pathExists(std::u16string_view driverPath) {
    return PathFileExistsW(toWide(driverPath).c_str()) != FALSE;
}

bool createDirectories(std::u16string_view driverPath) {
    // SHCreateDirectoryExW creates every missing level. A name that is already present counts as
    // success, so calling this again for the same folder does not fail.
    const int rc = SHCreateDirectoryExW(nullptr, toWide(driverPath).c_str(), nullptr);
    return rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS || rc == ERROR_FILE_EXISTS;
}

bool createDirectoriesNative(const fs::path& path) {
    // The path's wchar_t text is read as char16_t, which wide.h asserts is the same width.
    return createDirectories(std::u16string(reinterpret_cast<const char16_t*>(path.c_str())));
}

File::~File() {
    close();
}

File::File(File&& other) noexcept
    : handle_(other.handle_), error_(other.error_), systemError_(other.systemError_) {
    // The moved-from file loses its handle, so its destructor closes nothing.
    other.handle_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The current handle is closed before this file takes over the other one's handle;
        // otherwise it would stay open with nothing left to close it.
        close();
        handle_ = other.handle_;
        error_ = other.error_;
        systemError_ = other.systemError_;
        other.handle_ = nullptr;
    }
    return *this;
}

File File::open(std::u16string_view driverPath, FileMode mode) {
    return openNative(nativePath(driverPath), mode);
}

File File::openNative(const fs::path& path, FileMode mode) {
    File f;
    HANDLE h = INVALID_HANDLE_VALUE;
    if (mode == FileMode::Read) {
        h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        // Read opens an existing file only, and every other mode creates the file exclusively.
        // WriteReplace retries while the name is taken: at most kReplaceAttempts (4) creation
        // calls in all, the first one here plus three after deletes. A delete that fails for any
        // reason other than not-found ends the retries.
        h = createExclusive(path);
        // Whatever has the name is taken away (a link itself, not what it points to), never
        // written through.
        for (int attempt = 1;
             mode == FileMode::WriteReplace && h == INVALID_HANDLE_VALUE &&
             (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) &&
             attempt < kReplaceAttempts;
             ++attempt) {
            if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) break;
            h = createExclusive(path);
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        // The returned file has no handle and carries the error, so isOpen is false.
        f.fail(GetLastError());
        return f;
    }
    f.handle_ = h;
    return f;
}

void File::fail(unsigned long systemError) {
    systemError_ = systemError;
    // ERROR_ALREADY_EXISTS becomes kErrorFileExists, and every other code passes through
    // unchanged. systemError_ keeps the raw code for errorText.
    error_ =
        systemError == ERROR_ALREADY_EXISTS ? kErrorFileExists : static_cast<uint32_t>(systemError);
}

std::string File::errorText() const {
    // No system error has been recorded, so there is no text.
    if (systemError_ == 0) return {};
    char* text = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(systemError_), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // When the system has no message for the code, the text falls back to "error " and the number,
    // for example "error 5".
    std::string out =
        n > 0 && text ? std::string(text, n) : "error " + std::to_string(systemError_);
    if (text) LocalFree(text);
    // Trailing line breaks and periods are stripped, so the text can sit inside a longer line.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
        out.pop_back();
    }
    return out;
}

bool File::isOpen() const {
    return handle_ != nullptr;
}

std::optional<std::size_t> File::read(void* buffer, std::size_t size) {
    if (!handle_) return std::nullopt;
    std::size_t total = 0;
    auto* p = static_cast<char*>(buffer);
    while (total < size) {
        // ReadFile takes a DWORD count, so requests are split into pieces of at most 2^30 bytes; a
        // 3 GiB read takes three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle_, p + total, chunk, &got, nullptr)) {
            fail(GetLastError());
            return std::nullopt;
        }
        // Zero bytes read means end of file. The result can then be shorter than size, and callers
        // must compare the two.
        if (got == 0) break;
        total += got;
    }
    return total;
}

bool File::write(const void* data, std::size_t size) {
    if (!handle_) return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD put = 0;
        const BOOL ok = WriteFile(handle_, p, chunk, &put, nullptr);
        // A write that succeeds but moves nothing is treated as a full disk, which keeps the loop
        // from spinning forever.
        if (!ok || put == 0) {
            fail(ok ? ERROR_DISK_FULL : GetLastError());
            return false;
        }
        p += put;
        size -= put;
    }
    return true;
}

bool File::flush() {
    if (!handle_) return false;
    if (FlushFileBuffers(handle_)) return true;
    fail(GetLastError());
    return false;
}

bool File::close() {
    // Closing a file that is already closed succeeds. The handle is cleared even when CloseHandle
    // fails, so it is never closed twice.
    if (!handle_) return true;
    const BOOL ok = CloseHandle(handle_);
    handle_ = nullptr;
    if (!ok) fail(GetLastError());
    return ok != FALSE;
}

}  // namespace vem::platform
