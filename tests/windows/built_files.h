// Where the Windows tests find the files of this build.
#pragma once

#include <string>

namespace vem::test {

// Under Wine the build tree is reached through drive Z:, with Windows separators.
std::wstring windowsPath(const char* unixPath);

std::wstring builtRenderDll();
std::wstring builtDeviceData();
// Empty when the interface library is not part of this build.
std::wstring builtUiDll();

}  // namespace vem::test
