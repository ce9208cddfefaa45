// The command text buffer: printer commands are formatted into 250 bytes, so no command text
// is ever longer than 249 characters. Each caller formats into its own buffer, so jobs running
// side by side never share one.
#pragma once

#include <cstddef>
#include <cstdio>  // also the mingw printf flavour behind __MINGW_PRINTF_FORMAT
#include <string_view>

#if defined(__MINGW32__)
#define VEM_PRINTF_FORMAT(fmt, args) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt, args)))
#elif defined(__GNUC__)
#define VEM_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define VEM_PRINTF_FORMAT(fmt, args)
#endif

namespace vem {

inline constexpr std::size_t kCommandTextSize = 250;
inline constexpr std::size_t kCommandTextMaxChars = kCommandTextSize - 1;

class CommandText {
  public:
    // printf formatting in the "C" conventions. Returns the text without its terminator, or an
    // empty view when the result would be longer than kCommandTextMaxChars (never a cut text).
    std::string_view format(const char* pattern, ...) VEM_PRINTF_FORMAT(2, 3);

  private:
    char text_[kCommandTextSize];
};

}  // namespace vem
