// Names of the Windows version and processor architecture the setup program reports, and the
// operating-system choice it preselects for each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vem::setup {

// The version name from RtlGetVersion's major and minor numbers. `brandingText` is what the
// product branding reports for a version-10 system (a Windows 11 says "11" in it); it is read
// only for major 10.
std::string versionName(uint32_t major, uint32_t minor, std::string_view brandingText);

// The name of a processor architecture number of GetNativeSystemInfo.
std::string_view architectureName(uint32_t processorArchitecture);

// The osChoice preselected for a version name; 0 for a name the table does not list.
int32_t osChoiceFor(std::string_view versionName);

// The information line of the configuration dialog.
std::string infoText(std::string_view versionName, std::string_view architecture,
                     uint16_t uiLanguage);

struct DetectedWindows {
    std::string version;
    std::string architecture;
};

}  // namespace vem::setup
