// Text conversion between the UTF-16 of records and the 8-bit texts of printer commands, and
// trace output for developers.
//
// The 8-bit side is the system ANSI code page on Windows and UTF-8 on Linux.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vem::platform {

std::string toAnsi(std::u16string_view text);
std::u16string fromAnsi(std::string_view text);

// UTF-8 on every platform, for texts that are UTF-8 whatever the system's code page (the setup
// program's own texts, command lines on Linux). Malformed input becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

// Converts into a caller's buffer of `capacity` bytes without a terminator, as
// WideCharToMultiByte does: the number of bytes written, or nothing when the result does not fit
// (the buffer content is then unspecified). An empty text converts to 0 bytes.
std::optional<std::size_t> toAnsiInto(std::u16string_view text, char* out, std::size_t capacity);

// Debugger output (OutputDebugString). On Linux it goes to standard error when VEM_DEBUG is set
// and nowhere otherwise.
void trace(std::u16string_view text);
void traceAnsi(std::string_view text);

}  // namespace vem::platform
