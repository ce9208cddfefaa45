// Custom resources of a module.
#include <windows.h>

#include <string>

#include "platform/resource.h"
#include "platform/win32/wide.h"

namespace vem::platform {

std::span<const uint8_t> findResource(void* module, uint16_t id, std::u16string_view type) {
    const auto hmodule = static_cast<HMODULE>(module);
    const std::wstring typeName = toWide(type);
    HRSRC found = FindResourceW(hmodule, MAKEINTRESOURCEW(id), typeName.c_str());
    if (!found) return {};
    const DWORD size = SizeofResource(hmodule, found);
    HGLOBAL loaded = LoadResource(hmodule, found);
    if (!loaded || size == 0) return {};
    // Resource memory belongs to the module; it is neither freed nor unlocked.
    const void* bytes = LockResource(loaded);
    if (!bytes) return {};
    return {static_cast<const uint8_t*>(bytes), size};
}

}  // namespace vem::platform
