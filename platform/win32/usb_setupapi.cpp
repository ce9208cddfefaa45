// USB printer discovery on Windows: the present interfaces of the USB printer class (SetupAPI)
// and their "Port Number" in the registry.
// <windows.h> must come first.
#include <windows.h>

#include <setupapi.h>

#include <vector>

#include "platform/devices.h"
#include "platform/win32/wide.h"

namespace vem::platform {

namespace {

// {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}, the USB printer device interface class.
constexpr GUID kUsbPrinterInterfaceClass = {
    0x28d78fad, 0x5a12, 0x11d1, {0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03, 0xa8, 0xc2}};
constexpr wchar_t kDeviceClassKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\"
    L"{28d78fad-5a12-11d1-ae5b-0000f803a8c2}\\##?#";
// Device paths are short; a longer answer is not a printer interface we can use.
constexpr DWORD kMaxDetailBytes = 4096;
constexpr std::size_t kDevicePathPrefixChars = 4;  // "\\?\"

std::optional<std::wstring> interfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& data) {
    DWORD needed = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr);
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || needed > kMaxDetailBytes) {
        return std::nullopt;
    }
    // Held in DWORDs so the detail record is suitably aligned.
    std::vector<DWORD> block((needed + sizeof(DWORD) - 1) / sizeof(DWORD) + 1, 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(block.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed, nullptr, nullptr)) {
        return std::nullopt;
    }
    // The path fills the rest of the block; the extra DWORD keeps a terminator in reach.
    const std::size_t maxChars =
        (needed - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    return std::wstring(detail->DevicePath, wcsnlen(detail->DevicePath, maxChars));
}

std::optional<uint32_t> portNumberOf(const std::wstring& devicePath) {
    if (devicePath.size() <= kDevicePathPrefixChars) return std::nullopt;
    const std::wstring keyName =
        kDeviceClassKey + devicePath.substr(kDevicePathPrefixChars) + L"\\#\\Device Parameters";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS rc = RegQueryValueExW(key, L"Port Number", nullptr, &type,
                                        reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
    return value;
}

}  // namespace

std::vector<UsbPrinterInterface> enumerateUsbPrinters() {
    std::vector<UsbPrinterInterface> interfaces;
    HDEVINFO set = SetupDiGetClassDevsW(&kUsbPrinterInterfaceClass, nullptr, nullptr,
                                        DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return interfaces;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    for (DWORD index = 0;
         SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrinterInterfaceClass, index, &data);
         ++index) {
        const auto path = interfacePath(set, data);
        if (!path) continue;
        interfaces.push_back({fromWide(path->c_str()), portNumberOf(*path)});
    }
    SetupDiDestroyDeviceInfoList(set);
    return interfaces;
}

}  // namespace vem::platform
