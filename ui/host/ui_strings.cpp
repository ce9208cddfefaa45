// Linux: the texts compiled in, chosen by the language of the locale settings (LC_ALL,
// LC_MESSAGES, LANG, in the order the C library reads them).
#include <cstdlib>
#include <string_view>

#include "ui/ui_strings.h"

namespace vem {

namespace {

struct UiString {
    uint32_t id;
    std::u16string_view texts[4];  // English, Korean, Russian, Chinese
};

#define VEM_UI_STRING(id, en, ko, ru, zh) {id, {u"" en, u"" ko, u"" ru, u"" zh}},
constexpr UiString kStrings[] = {
#include "ui/strings.inc"
};
#undef VEM_UI_STRING

std::size_t languageColumn() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(name);
        if (locale && *locale) break;
    }
    const std::string_view language = locale ? locale : "";
    if (language.starts_with("ko")) return 1;
    if (language.starts_with("ru")) return 2;
    if (language.starts_with("zh")) return 3;
    return 0;
}

}  // namespace

std::u16string loadUiString(uint32_t id) {
    for (const UiString& s : kStrings) {
        if (s.id == id) return std::u16string(s.texts[languageColumn()].substr(0, 255));
    }
    return {};
}

}  // namespace vem
