// Files and folders on Windows: the driver's paths are used as they are.
#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/win32/wide.h"

namespace vem::platform {

namespace fs = std::filesystem;

fs::path hostRoot() {
    return {};
}

fs::path nativePath(std::u16string_view driverPath) {
    return fs::path(toWide(driverPath));
}

bool pathExists(std::u16string_view driverPath) {
    return PathFileExistsW(toWide(driverPath).c_str()) != FALSE;
}

bool createDirectories(std::u16string_view driverPath) {
    const int rc = SHCreateDirectoryExW(nullptr, toWide(driverPath).c_str(), nullptr);
    return rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS || rc == ERROR_FILE_EXISTS;
}

File::~File() {
    close();
}

File::File(File&& other) noexcept : handle_(other.handle_), error_(other.error_) {
    other.handle_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        error_ = other.error_;
        other.handle_ = nullptr;
    }
    return *this;
}

File File::open(std::u16string_view driverPath, FileMode mode) {
    return openNative(nativePath(driverPath), mode);
}

File File::openNative(const fs::path& path, FileMode mode) {
    File f;
    DWORD access = GENERIC_WRITE;
    DWORD disposition = CREATE_ALWAYS;
    switch (mode) {
        case FileMode::Read:
            access = GENERIC_READ;
            disposition = OPEN_EXISTING;
            break;
        case FileMode::WriteReplace:
            break;
        case FileMode::CreateNew:
            disposition = CREATE_NEW;
            break;
    }
    HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        f.error_ = GetLastError();
        if (f.error_ == ERROR_ALREADY_EXISTS) f.error_ = kErrorFileExists;
        return f;
    }
    f.handle_ = h;
    return f;
}

bool File::isOpen() const {
    return handle_ != nullptr;
}

std::optional<std::size_t> File::read(void* buffer, std::size_t size) {
    if (!handle_) return std::nullopt;
    std::size_t total = 0;
    auto* p = static_cast<char*>(buffer);
    while (total < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle_, p + total, chunk, &got, nullptr)) {
            error_ = GetLastError();
            return std::nullopt;
        }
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
        if (!WriteFile(handle_, p, chunk, &put, nullptr) || put == 0) {
            error_ = GetLastError();
            return false;
        }
        p += put;
        size -= put;
    }
    return true;
}

void File::close() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
}

}  // namespace vem::platform
