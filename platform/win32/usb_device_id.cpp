// The IEEE 1284 identification of a USB printer on Windows.
#include <windows.h>

#include <cstring>

#include "platform/devices.h"
#include "platform/win32/wide.h"

namespace vem::platform {

namespace {
// IOCTL_PAR_QUERY_DEVICE_ID: CTL_CODE(FILE_DEVICE_PARALLEL_PORT, 3, METHOD_BUFFERED,
// FILE_ANY_ACCESS).
constexpr DWORD kIoctlParQueryDeviceId = 0x16000C;
}  // namespace

std::optional<std::string> queryDeviceId(std::u16string_view devicePath) {
    const std::wstring path = toWide(devicePath);
    // No access rights are needed to ask a device for its identification.
    HANDLE device = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return std::nullopt;
    char buffer[kDeviceIdBytes] = {};
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(device, kIoctlParQueryDeviceId, nullptr, 0, buffer,
                                    sizeof buffer, &returned, nullptr);
    CloseHandle(device);
    if (!ok) return std::nullopt;
    // The buffer was cleared, so the text ends at the first zero or at the end of the buffer.
    const void* zero = std::memchr(buffer, 0, sizeof buffer);
    return std::string(buffer, zero ? static_cast<const char*>(zero) - buffer : sizeof buffer);
}

}  // namespace vem::platform
