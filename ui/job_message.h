// The small text formatter of the job check's messages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace vem {

// One argument of a message: a number (for %d, %u, %x, %X, %c and the text id of %!) or a text
// (for %s; a missing text prints as one blank).
struct MessageArg {
    MessageArg(int64_t value) : number(value) {}
    MessageArg(const char16_t* value)
        : text(value ? std::optional(std::u16string_view(value)) : std::nullopt) {}
    MessageArg(std::u16string_view value) : text(value) {}

    int64_t number = 0;
    std::optional<std::u16string_view> text;
};

// Formats `format` into `output` of `outputChars` characters (terminator included; the text is
// cut to fit, and nothing is written when there is no room or no output). Directives: %! the
// string-table text whose id is the next argument (at most 255 characters), %s a text, %d %u %x
// %X a number, %c a character, % and any other character that character. Arguments that are
// missing count as 0 or no text. `needed`, when given, receives the characters of the whole text
// and its terminator. Returns the characters written, terminator not counted.
uint32_t FormatJobMessage(void* module, char16_t* output, uint32_t outputChars, uint32_t* needed,
                          std::u16string_view format, std::initializer_list<MessageArg> args);

}  // namespace vem
