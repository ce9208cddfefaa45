/*
 * Maps the build's Unix paths of the built files to the Wine paths the Windows tests load.
 */
#include "tests/windows/built_files.h"

namespace vem::test {

// For example, "/b/x.dll" becomes "Z:\b\x.dll".
std::wstring windowsPath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p) path += *p == '/' ? L'\\' : wchar_t(*p);
    return path;
}

std::wstring builtRenderDll() {
    return windowsPath(VEM_RENDER_DLL);
}

std::wstring builtDeviceData() {
    return windowsPath(VEM_DEVICE_DATA);
}

std::wstring builtUiDll() {
#ifdef VEM_UI_DLL
    return windowsPath(VEM_UI_DLL);
#else
    return {};
#endif
}

}  // namespace vem::test
