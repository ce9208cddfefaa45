// Formatted debugger output for the model database loader.
#include <cstdarg>
#include <cstdio>

#include "platform/text.h"
#include "settings/printer_model.h"

namespace vem {

namespace {

// The format must end within its first 256 chars, and formatFits never reads further than that.
constexpr std::size_t kMaxFormatChars = 255;
// Output that would not fit is dropped whole rather than cut.
constexpr std::size_t kBufferChars = 767;

bool formatFits(const char* format) {
    for (std::size_t i = 0; i <= kMaxFormatChars; ++i) {
        if (format[i] == '\0') return true;
    }
    return false;
}

}  // namespace

// Returns with no output for a null or overlong format, a formatting error, or output that does
// not fit. Otherwise it traces the text, decoded from the ANSI code page, followed by a newline.
void DebugPrint(const char* format, ...) {
    if (!format || !formatFits(format)) return;
    char buffer[kBufferChars];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) return;
    platform::trace(platform::fromAnsi(std::string_view(buffer, static_cast<std::size_t>(n))));
    platform::trace(u"\n");
}

}  // namespace vem
