// The setup program's own texts in English and Chinese (UTF-8). Chinese is chosen for the user
// interface language 2052, English for every other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vem::setup {

inline constexpr uint16_t kLanguageChinese = 2052;
inline constexpr uint16_t kLanguageEnglishUs = 1033;

struct SetupTexts {
    std::string_view noModel;
    std::string_view copyFailed;
    std::string_view copyFailedAdmin;
    std::string_view driverFailed;
    std::string_view installFailed;
    std::string_view askConfigure;
    std::string_view askTestPage;
    std::string_view errorPrefix;  // before the system's text of a refused 64-bit registration
    std::string_view copyName;     // "%s (copy %d)"
    std::string_view usbHeader;
    std::string_view usbNone;
    std::string_view comCreated;
    std::string_view ticketBox;  // formatted with '*', the port number, '*'
    std::string_view infoText;   // formatted with version, architecture, version
    std::string_view testPage;
    std::string_view leftFiles;  // the report of a failed installation
    std::string_view leftDriver;
};

const SetupTexts& textsFor(uint16_t uiLanguage);

// The dialog's English texts, set over the Chinese template for every language but 2052.
struct DialogText {
    int id;
    std::string_view chinese;
    std::string_view english;
};
inline constexpr DialogText kConfigDialogTexts[] = {
    {1022, "选择您的操作系统", "Select Windows OS"},
    {1033, "打印机接口 :", "Printer Interface :"},
    {1035, "其它", "Other"},
    {1024, "选择您的打印机型号", "Select Printer Series"},
    {1030, "*说明：后缀字母“C”表示带切刀机型", "*Remarks: \"C\" means item with cutter"},
    {1018, "是否设置成默认打印机", "Set Default Printer"},
    {1027, "检测USB端口", "Check USB Port"},
    {1019, "开始安装", "Install Now"},
    {1020, "退出", "Cancel"},
    {1023, "安装驱动类型", "Select Install Port"},
    {1009, "安装USB虚拟串口驱动", "Install USB Virtual Serial Port Driver"},
    {1010, "安装普通打印机驱动", "Select POS-Printer Type"},
};
inline constexpr std::string_view kConfigCaptionChinese = "安装配置";
inline constexpr std::string_view kConfigCaptionEnglish = "Install Configuration";

// printf-style formatting into a std::string.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vem::setup
