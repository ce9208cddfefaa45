// The system's text for an error code, from the system's message table.
#include <windows.h>

#include "platform/text.h"
#include "setup/system_services.h"

namespace vem::setup {

// FormatMessageW with FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate the text and store
// its address in `buffer`, which is why a pointer to the pointer is passed. The result is the
// length in characters, or 0 on failure.
std::string systemErrorText(uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length && buffer) {
        text = platform::toUtf8(
            std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length));
        // The system allocated the buffer, so LocalFree releases it once the text has been copied
        // into UTF-8.
        LocalFree(buffer);
    } else {
        // A failed call or a code with no system text gives, for code 5, "Error 5.".
        text = "Error " + std::to_string(code) + ".";
    }
    return text;
}

}  // namespace vem::setup
