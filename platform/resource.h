// Custom resources compiled into a module. Only Windows has them; the Linux build embeds the few
// resources it needs as ordinary data at build time.
#pragma once

#ifdef _WIN32

#include <cstdint>
#include <span>
#include <string_view>

namespace vem::platform {

// FindResourceW(module, MAKEINTRESOURCEW(id), type), LoadResource, LockResource: the resource's
// bytes, valid as long as the module stays loaded; empty when any step fails. A null module is the
// program's own file.
std::span<const uint8_t> findResource(void* module, uint16_t id, std::u16string_view type);

}  // namespace vem::platform

#endif
