// Windows version and architecture names.
#include "setup/windows_names.h"

#include <array>

#include "setup/setup_texts.h"

namespace vem::setup {

namespace {

struct OsName {
    std::string_view name;
    int32_t osChoice;
};

// osChoiceFor compares whole names, so each entry here has to match a string that versionName
// returns. Both Windows 8 names share choice 5.
constexpr std::array<OsName, 10> kOsNameTable = {{
    {"Windows 2000", 0},
    {"Windows XP", 1},
    {"Windows 2003", 2},
    {"Windows Vista", 3},
    {"Windows 7", 4},
    {"Windows 8", 5},
    {"Windows 8.1", 5},
    {"Windows 10 and above", 0},
    {"Windows 10.1", 0},
    {"Windows 11", 6},
}};

}  // namespace

std::string versionName(uint32_t major, uint32_t minor, std::string_view brandingText) {
    switch (major) {
        case 5:
            if (minor == 0) return "Windows 2000";
            if (minor == 1) return "Windows XP";
            if (minor == 2) return "Windows 2003";
            return "Unknow";
        case 6:
            if (minor == 0) return "Windows Vista";
            if (minor == 1) return "Windows 7";
            if (minor == 2) return "Windows 8";
            // Any minor version from 3 up is named Windows 8.1.
            return "Windows 8.1";
        case 10:
            // Version 10 also covers Windows 11, which only the branding tells apart. "Windows 11
            // Pro" gives "Windows 11", while an empty branding with minor 0 gives "Windows 10 and
            // above".
            if (brandingText.find("11") != std::string_view::npos) return "Windows 11";
            return minor == 0 ? "Windows 10 and above" : "Windows 10.1";
        case 11:
            return "Windows 11";
        default:
            return "Unknow";
    }
}

std::string_view architectureName(uint32_t processorArchitecture) {
    switch (processorArchitecture) {
        case 0:
            return "x86";
        case 6:
            return "Intel Itanium-based";
        case 9:
            return "x64";
        case 0xFFFF:
            return "Unknown architecture";
        default:
            return "Unknown";
    }
}

int32_t osChoiceFor(std::string_view name) {
    for (const OsName& entry : kOsNameTable) {
        if (entry.name == name) return entry.osChoice;
    }
    // A name outside the table, "Unknow" among them, gets 0.
    return 0;
}

std::string infoText(std::string_view version, std::string_view architecture, uint16_t uiLanguage) {
    // The views are copied into strings because a string_view need not end in the NUL that %s
    // relies on. The format receives the version, then the architecture, then the version again.
    const std::string v(version), a(architecture);
    return formatText(textsFor(uiLanguage).infoText.data(), v.c_str(), a.c_str(), v.c_str());
}

}  // namespace vem::setup
