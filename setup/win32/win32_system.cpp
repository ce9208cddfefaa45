// Windows services of the setup program.
#include "setup/win32/win32_system.h"

#include <shellapi.h>

#include <memory>
#include <thread>

#include "platform/devices.h"
#include "platform/text.h"
#include "setup/test_page.h"

namespace vem::setup {

namespace {

constexpr wchar_t kSerialCommKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr wchar_t kVirtualPortKey[] = L"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1CBE&PID_0002";
// Upper bound on the values or subkeys read from one registry key, so a crowded key cannot keep
// the loops running.
constexpr DWORD kMaxRegistryEntries = 256;

using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
using BrandingFormatStringFn = LPWSTR(WINAPI*)(LPCWSTR);

// GetProcAddress's answer as the function it is; going through void (*)() keeps the cast free of
// warnings about incompatible function types.
template <typename Function>
Function procedure(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Asks winbrand.dll for the long product name. The result is empty when the library or its
// function is missing, or when the function returns nothing.
std::string brandingText() {
    HMODULE winbrand = LoadLibraryW(L"winbrand.dll");
    if (!winbrand) return {};
    std::string text;
    auto format = procedure<BrandingFormatStringFn>(winbrand, "BrandingFormatString");
    if (format) {
        if (LPWSTR branded = format(L"%WINDOWS_LONG%")) {
            text = platform::toUtf8(reinterpret_cast<const char16_t*>(branded));
            // The branded string is copied first and then freed with GlobalFree.
            GlobalFree(branded);
        }
    }
    FreeLibrary(winbrand);
    return text;
}

std::string utf8Of(const wchar_t* text) {
    return platform::toUtf8(reinterpret_cast<const char16_t*>(text));
}

// The system's ANSI code page, which the printer's character set follows.
std::string toAnsiCodePage(std::string_view utf8Text) {
    // The conversion takes two calls: the first, with no buffer, asks for the byte count, and the
    // second fills `out`. A failed count leaves the result empty.
    const std::wstring w = wide(utf8Text);
    const int size =
        WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), out.data(), size, nullptr, nullptr);
    }
    return out;
}

}  // namespace

std::wstring wide(std::string_view utf8Text) {
    const std::u16string u = platform::fromUtf8(utf8Text);
    // Each UTF-16 unit is copied into a wchar_t, which holds 16 bits on Windows.
    return std::wstring(u.begin(), u.end());
}

uint16_t userUiLanguage() {
    return GetUserDefaultUILanguage();
}

DetectedWindows DetectWindows() {
    uint32_t major = 0, minor = 0;
    // RtlGetVersion is looked up at run time in ntdll, which every process has loaded. Unlike
    // GetVersionEx, it reports the real version whatever the program's compatibility manifest
    // says. A zero return means success; any failure leaves 0.0, which versionName names as
    // unknown.
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        auto get = procedure<RtlGetVersionFn>(ntdll, "RtlGetVersion");
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;  // 276, the RTL_OSVERSIONINFOW layout
        if (get && get(&info) == 0) {
            major = info.dwMajorVersion;
            minor = info.dwMinorVersion;
        }
    }
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    DetectedWindows detected;
    // The branding is read only for major version 10, the one case in which versionName looks at
    // it.
    detected.version = versionName(major, minor, major == 10 ? brandingText() : std::string());
    detected.architecture = architectureName(system.wProcessorArchitecture);
    return detected;
}

std::vector<FoundUsbPrinter> systemUsbPrinters(bool skipOffline) {
    // Each line the scan logs goes to the debugger output, followed by a line break.
    return scanUsbPrinters(
        platform::enumerateUsbPrinters(), skipOffline,
        [](std::string_view line) { OutputDebugStringW((wide(line) + L"\r\n").c_str()); });
}

void SendPortTicket(const std::u16string& devicePath, std::string ticketUtf8) {
    std::wstring path(devicePath.begin(), devicePath.end());
    // The ticket is converted to the ANSI code page here, before the thread starts, and the thread
    // owns its own copies of the path and the bytes, so the caller's strings may go away. The
    // thread is detached, so the caller never waits and the outcome only reaches the debugger
    // output.
    std::thread([path = std::move(path), bytes = toAnsiCodePage(ticketUtf8)] {
        // Share mode 0 opens the device exclusively; when another program holds it, the open fails
        // and nothing is sent.
        HANDLE device = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE) {
            OutputDebugStringW(L"open usb device failed !");
            return;
        }
        DWORD written = 0;
        const BOOL ok = WriteFile(device, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        OutputDebugStringW(ok && written == bytes.size() ? L"print scuessful !"
                                                         : L"print failed !");
        CloseHandle(device);
    }).detach();
}

bool SnapshotSerialPorts(SerialPortSnapshot& snapshot) {
    // The snapshot is emptied first, so a false return leaves it empty.
    snapshot.clear();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    for (DWORD index = 0; snapshot.size() < kMaxRegistryEntries; ++index) {
        wchar_t name[256] = {}, data[256] = {};
        // One wchar_t of `data` is held back, so its last element stays zero and the value always
        // ends, even when the stored string has no terminator.
        DWORD nameChars = 256, dataBytes = sizeof data - sizeof(wchar_t), type = 0;
        const LSTATUS rc = RegEnumValueW(key, index, name, &nameChars, nullptr, &type,
                                         reinterpret_cast<BYTE*>(data), &dataBytes);
        // ERROR_MORE_DATA means a name or value is longer than its buffer; the entry is still
        // kept, cut short. Any other error, ERROR_NO_MORE_ITEMS included, ends the scan.
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) break;
        snapshot.emplace_back(utf8Of(name), utf8Of(data));
    }
    RegCloseKey(key);
    return true;
}

bool ListVirtualComPortNames(std::vector<std::string>& names) {
    names.clear();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVirtualPortKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    // The subkey names are collected, and the key closed, before the parameters of any instance
    // are opened.
    std::vector<std::wstring> instances;
    wchar_t instance[256];
    while (instances.size() < kMaxRegistryEntries &&
           RegEnumKeyW(key, DWORD(instances.size()), instance, 256) == ERROR_SUCCESS) {
        instances.emplace_back(instance);
    }
    RegCloseKey(key);
    for (const std::wstring& i : instances) {
        const std::wstring path =
            std::wstring(kVirtualPortKey) + L"\\" + i + L"\\Device Parameters";
        HKEY parameters = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &parameters) !=
            ERROR_SUCCESS) {
            break;
        }
        wchar_t port[129] = {};
        // 256 bytes is 128 characters for a buffer of 129, so the last character stays zero and
        // the name always ends.
        DWORD bytes = 256, type = 0;
        if (RegQueryValueExW(parameters, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(port),
                             &bytes) == ERROR_SUCCESS &&
            type == REG_SZ) {
            names.push_back(utf8Of(port));
        }
        RegCloseKey(parameters);
    }
    return true;
}

void showMessage(HWND owner, std::string_view text) {
    MessageBoxW(owner, wide(text).c_str(), L"vemsetup", MB_OK);
}

bool askYesNo(HWND owner, std::string_view text) {
    return MessageBoxW(owner, wide(text).c_str(), L"vemsetup", MB_YESNO) == IDYES;
}

void PrintTestPage(const std::string& printerName, std::string_view text, HBITMAP logo) {
    HDC memory = CreateCompatibleDC(nullptr);
    // The logo is selected into a memory DC so that BitBlt can copy it. `previous` is selected
    // back in before that DC is deleted.
    HGDIOBJ previous = memory && logo ? SelectObject(memory, logo) : nullptr;
    BITMAP size{};
    // The bitmap's own width and height in pixels are the size it is copied at.
    if (logo) GetObjectW(logo, sizeof size, &size);
    const std::wstring name = wide(printerName);
    HDC printer = CreateDCW(nullptr, name.c_str(), nullptr, nullptr);
    if (printer) {
        DOCINFOW doc{};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = name.c_str();
        // StartDocW returns a positive job id on success. On failure nothing is printed and the
        // printer DC is only released.
        if (StartDocW(printer, &doc) > 0) {
            StartPage(printer);
            using L = TestPageLayout;
            RECT block{L::kTextLeft, L::kTextTop, L::kTextRight, L::kTextBottom};
            std::wstring body = wide(text);
            // DT_NOCLIP lets text that runs past the rectangle still be drawn.
            DrawTextW(printer, body.c_str(), int(body.size()), &block, DT_NOCLIP);
            if (memory && logo) {
                BitBlt(printer, L::kLogoX, L::kLogoY, size.bmWidth, size.bmHeight, memory, 0, 0,
                       SRCCOPY);
            }
            TextOutW(printer, L::kNameX, L::kNameY, name.c_str(), int(name.size()));
            SYSTEMTIME t{};
            GetLocalTime(&t);
            const std::wstring when =
                wide(testPageTimeLine({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond}));
            TextOutW(printer, L::kTimeX, L::kTimeY, when.c_str(), int(when.size()));
            EndPage(printer);
            EndDoc(printer);
        }
        DeleteDC(printer);
    }
    if (memory) {
        if (previous) SelectObject(memory, previous);
        DeleteDC(memory);
    }
}

void startPrinterProperties(const std::string& printerName) {
    // The name goes in double quotes so that blanks and parentheses ("(copy 1)") stay one
    // argument; a quote inside a name would end it early, and no name the setup program makes
    // has one.
    const std::wstring parameters =
        L"printui.dll,PrintUIEntry /p /n \"" + wide(printerName) + L"\"";
    // ShellExecuteW returns before the properties window appears, which is why the main window
    // polls for that window.
    ShellExecuteW(nullptr, L"open", L"rundll32.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace vem::setup
