// Text conversion with the system ANSI code page, and debugger output.
#include <windows.h>

#include "platform/text.h"
#include "platform/win32/wide.h"

namespace vem::platform {

std::string toAnsi(std::u16string_view text) {
    if (text.empty()) return {};
    const auto* w = reinterpret_cast<const wchar_t*>(text.data());
    // The first call measures and the second converts. Characters the code page cannot show become
    // its default character, and a failed conversion gives an empty string, the same as empty
    // input.
    const int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::u16string fromAnsi(std::string_view text) {
    if (text.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

std::optional<std::size_t> toAnsiInto(std::u16string_view text, char* out, std::size_t capacity) {
    if (text.empty()) return 0;
    // A zero capacity is refused here, because WideCharToMultiByte given a zero size only measures
    // the result and returns that size without writing anything.
    if (capacity == 0) return std::nullopt;
    const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                      static_cast<int>(text.size()), out,
                                      static_cast<int>(capacity), nullptr, nullptr);
    // A buffer that is too small makes the call return 0, which becomes nothing.
    if (n <= 0) return std::nullopt;
    return static_cast<std::size_t>(n);
}

void trace(std::u16string_view text) {
    OutputDebugStringW(toWide(text).c_str());
}

void traceAnsi(std::string_view text) {
    // The view is copied into a string to get the terminator that OutputDebugStringA needs.
    OutputDebugStringA(std::string(text).c_str());
}

}  // namespace vem::platform
