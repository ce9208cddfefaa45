// Windows version and architecture names, the preselected choice and the information text.
#include <gtest/gtest.h>

#include "setup/windows_names.h"

namespace vem::setup {
namespace {

// For 10.0 the branding decides: a branding naming Windows 11 gives "Windows 11", any other gives
// "Windows 10 and above". 11.0 is always "Windows 11", and unmatched pairs give "Unknow".
// osChoiceFor maps names to choices; 6.2 and 6.3 share 5, and unmatched names give 0.
TEST(WindowsNames, VersionFromNumbersAndBranding) {
    const struct {
        uint32_t major, minor;
        const char* branding;
        const char* name;
        int32_t osChoice;
    } cases[] = {
        {5, 0, "", "Windows 2000", 0},
        {5, 1, "", "Windows XP", 1},
        {5, 2, "", "Windows 2003", 2},
        {5, 3, "", "Unknow", 0},
        {6, 0, "", "Windows Vista", 3},
        {6, 1, "", "Windows 7", 4},
        {6, 2, "", "Windows 8", 5},
        {6, 3, "", "Windows 8.1", 5},
        {10, 0, "Windows 10 Pro", "Windows 10 and above", 0},
        {10, 0, "", "Windows 10 and above", 0},
        {10, 1, "", "Windows 10.1", 0},
        {10, 0, "Windows 11 Home", "Windows 11", 6},
        {11, 0, "", "Windows 11", 6},
        {0, 0, "", "Unknow", 0},
        {12, 0, "", "Unknow", 0},
    };
    for (const auto& c : cases) {
        const std::string name = versionName(c.major, c.minor, c.branding);
        EXPECT_EQ(name, c.name) << c.major << "." << c.minor;
        EXPECT_EQ(osChoiceFor(name), c.osChoice) << name;
    }
}

// Only 0 and 9 are named "x86" and "x64". 12 yields "Unknown", which the installer treats like
// x86.
TEST(WindowsNames, ArchitectureOfTheMachine) {
    EXPECT_EQ(architectureName(0), "x86");
    EXPECT_EQ(architectureName(9), "x64");
    EXPECT_EQ(architectureName(6), "Intel Itanium-based");
    EXPECT_EQ(architectureName(0xFFFF), "Unknown architecture");
    EXPECT_EQ(architectureName(12), "Unknown");  // ARM64
}

// Both templates insert the version name and the architecture, then recommend installing for that
// version.
TEST(WindowsNames, InformationTextInBothLanguages) {
    EXPECT_EQ(infoText("Windows 10 and above", "x64", 1033),
              "You are using Windows 10 and above x64 OS.\n"
              "Please select Windows 10 and above to install.");
    EXPECT_EQ(infoText("Windows 7", "x86", 2052),
              "您正使用的是Windows 7 x86系统。\n推荐选择Windows 7进行安装。");
}

}  // namespace
}  // namespace vem::setup
