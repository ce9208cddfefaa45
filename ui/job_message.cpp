// Formatting the job check's messages.
#include "ui/job_message.h"

#include <algorithm>
#include <string>

#include "ui/ui_strings.h"

namespace vem {

namespace {

// A negative %d value is negated in unsigned arithmetic, which also covers the smallest int64_t;
// other directives use the low 32 bits, so -1 prints as 4294967295 with %u and ffffffff with %x.
std::u16string numberText(int64_t value, char16_t directive) {
    std::u16string digits;
    const bool negative = directive == u'd' && value < 0;
    uint64_t n = directive == u'd'
                     ? (negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value))
                     : static_cast<uint32_t>(value);
    const unsigned base = (directive == u'x' || directive == u'X') ? 16 : 10;
    const char* symbols = directive == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits are prepended from the lowest up, and the do-while makes 0 print as "0".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(symbols[n % base]));
        n /= base;
    } while (n != 0);
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

}  // namespace

uint32_t FormatJobMessage(void* /*module*/, char16_t* output, uint32_t outputChars,
                          uint32_t* needed, std::u16string_view format,
                          std::initializer_list<MessageArg> args) {
    std::u16string text;
    auto next = args.begin();
    const MessageArg none(int64_t{0});
    auto take = [&]() -> const MessageArg& { return next != args.end() ? *next++ : none; };
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A % at the very end is copied as it is; "%%" falls to the default case and gives one %.
        if (format[i] != u'%' || i + 1 == format.size()) {
            text += format[i];
            continue;
        }
        const char16_t directive = format[++i];
        switch (directive) {
            case u'!':
                text += loadUiString(static_cast<uint32_t>(take().number));
                break;
            case u's': {
                const MessageArg& arg = take();
                text += arg.text ? *arg.text : std::u16string_view(u" ");
                break;
            }
            case u'd':
            case u'u':
            case u'x':
            case u'X':
                text += numberText(take().number, directive);
                break;
            case u'c':
                text += static_cast<char16_t>(take().number);
                break;
            default:
                text += directive;
        }
    }
    // needed counts the whole text before any cut: "abc" into 2 characters writes "a", returns 1
    // and sets needed to 4.
    if (needed) *needed = static_cast<uint32_t>(text.size() + 1);
    if (!output || outputChars == 0) return 0;
    const std::size_t written = std::min<std::size_t>(text.size(), outputChars - 1);
    std::copy_n(text.begin(), written, output);
    output[written] = u'\0';
    return static_cast<uint32_t>(written);
}

}  // namespace vem
