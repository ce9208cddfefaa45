// Formatting of printer command texts into a bounded buffer.
#include "render/output/command_text.h"

#include <cstdarg>
#include <cstdio>

namespace vem {

std::string_view CommandText::format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(text_, sizeof text_, pattern, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) > kCommandTextMaxChars) return {};
    return {text_, static_cast<std::size_t>(n)};
}

}  // namespace vem
