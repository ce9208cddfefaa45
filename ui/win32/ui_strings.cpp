// Windows: texts from the library's string tables; the system picks the table of the user's
// interface language.
#include <windows.h>

#include "ui/ui_strings.h"

namespace vem {

std::u16string loadUiString(uint32_t id) {
    wchar_t text[256] = {};
    const int n = LoadStringW(static_cast<HINSTANCE>(uiModule()), id, text, 256);
    if (n <= 0) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(n));
}

}  // namespace vem
