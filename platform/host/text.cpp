// Text conversion on Linux: the 8-bit side is UTF-8 (platform/utf8.cpp), whose unpaired
// surrogates and malformed sequences become U+FFFD, as the Windows conversions do.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace vem::platform {

namespace {

bool debugEnabled() {
    static const bool enabled = std::getenv("VEM_DEBUG") != nullptr;
    return enabled;
}

}  // namespace

std::string toAnsi(std::u16string_view text) {
    return toUtf8(text);
}

std::u16string fromAnsi(std::string_view text) {
    return fromUtf8(text);
}

std::optional<std::size_t> toAnsiInto(std::u16string_view text, char* out, std::size_t capacity) {
    const std::string converted = toAnsi(text);
    if (converted.size() > capacity) return std::nullopt;
    if (!converted.empty()) std::memcpy(out, converted.data(), converted.size());
    return converted.size();
}

void trace(std::u16string_view text) {
    if (debugEnabled()) traceAnsi(toAnsi(text));
}

// A terminal shows one line per trace: the debugger's "\r\n" becomes "\n", and a text without a
// line end gets one, so the next trace or message does not run on from it.
void traceAnsi(std::string_view text) {
    if (!debugEnabled()) return;
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (text.ends_with('\n'))
        text.remove_suffix(1);
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace vem::platform
