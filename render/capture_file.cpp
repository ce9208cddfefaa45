// Capture file names, made safe from whatever document name an application gives.
#include "render/capture_file.h"

#include <algorithm>
#include <array>

#include "platform/files.h"

namespace vem {

namespace {

bool isUnsafeCharacter(char16_t c) {
    switch (c) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            return true;
        default:
            return c < 0x20 || c == 0x7F;
    }
}

char16_t upper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// CON, PRN, AUX, NUL, COM1..9 and LPT1..9 name devices on Windows, with any extension.
bool isReservedDeviceName(std::u16string_view name) {
    const std::u16string_view stem = name.substr(0, name.find(u'.'));
    std::u16string u(stem);
    std::transform(u.begin(), u.end(), u.begin(), upper);
    static constexpr std::array<std::u16string_view, 4> fixed = {u"CON", u"PRN", u"AUX", u"NUL"};
    if (std::find(fixed.begin(), fixed.end(), u) != fixed.end()) return true;
    return u.size() == 4 && (u.starts_with(u"COM") || u.starts_with(u"LPT")) && u[3] >= u'1' &&
           u[3] <= u'9';
}

}  // namespace

std::u16string safeFileName(std::u16string_view documentName) {
    std::u16string name(documentName);
    for (char16_t& c : name) {
        if (isUnsafeCharacter(c)) c = u'_';
    }
    // Windows drops trailing dots and blanks, which would make "a." and "a" the same file.
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.back() = u'_';
    if (name.empty()) name.assign(1, u'_');
    if (isReservedDeviceName(name)) name.insert(name.begin(), u'_');
    return name;
}

std::u16string captureFilePath(std::u16string_view folder, std::u16string_view documentName,
                               uint32_t counter) {
    std::u16string suffix;
    if (counter != 1) {
        suffix += u'_';
        for (char c : std::to_string(counter)) suffix += char16_t(c);
    }
    suffix += u".prt";
    const std::u16string prefix = platform::joinPath(folder, u"");
    // The name gives way to the limit, so the counter and the extension always survive: a cut
    // "_12.prt" would overwrite or hide the file of another job.
    if (prefix.size() + suffix.size() >= kMaxCapturePathChars) return {};
    std::u16string name = safeFileName(documentName);
    const std::size_t room = kMaxCapturePathChars - prefix.size() - suffix.size();
    if (name.size() > room) {
        name.resize(room);
        if (name.back() >= 0xD800 && name.back() < 0xDC00) name.back() = u'_';  // half a pair
    }
    return prefix + name + suffix;
}

}  // namespace vem
