// UTF-8 (the setup program's own texts) to and from UTF-16 (the platform layer and Windows).
#pragma once

#include <string>
#include <string_view>

namespace vem::setup {

std::u16string utf16(std::string_view utf8);
std::string utf8(std::u16string_view utf16);

}  // namespace vem::setup
