// The setup program's messages, ticket and test-page texts in both languages.
#include "setup/setup_texts.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace vem::setup {

namespace {

// English texts, used for every language id other than 2052. The format fields take their
// arguments in this order: copyName takes a name and a number; ticketBox takes a char, an int
// shown as three digits and a char; infoText takes three strings.
constexpr SetupTexts kEnglish = {
    .noModel = "Please select a printer series !",
    .copyFailed = "Malfunction !",
    .copyFailedAdmin = "Malfunction !\nPls try using <Run as administrator>open this App",
    .driverFailed = "Install printer driver failed !",
    .installFailed = "Install Failed ! ",
    .askConfigure = "Succeed !\nDo you want to configure printer now?",
    .askTestPage = "Succeed !\nDo you want to printing test page?",
    .errorPrefix = "failed:",
    .copyName = "%s (copy %d)",
    .usbHeader = "Your USB printer's Port is :\r\n",
    .usbNone = "Have not found a USB printer device !",
    .comCreated = "The created COM port is:",
    .ticketBox =
        "*************************\r\n*%24c\r\n* The current printer's *\r\n"
        "*  USBPrinter port is   *\r\n*        USB%03d         *\r\n*%24c\r\n"
        "********************\r\n",
    .infoText = "You are using %s %s OS.\nPlease select %s to install.",
    .testPage =
        "               .  \r\n\r\n\r\n\r\n\r\n  Congratulations !   \r\nIf you can read "
        "this\r\ninformation you have \r\nsucceed intall this\r\nprinter driver !  "
        "\r\n\r\nPrinter Name:\r\n\r\n\r\n\r\n\r\n ** Test page end **\r\n",
    .leftFiles = "Left in the driver directory:",
    .leftDriver = "Driver left registered:",
};

// Chinese texts with the same fields and the same format arguments. Its ticketBox pads with a %19c
// field where the English one uses %24c.
constexpr SetupTexts kChinese = {
    .noModel = "请选择一个打印机型号！",
    .copyFailed = "安装过程发生错误！",
    .copyFailedAdmin = "安装过程发生错误！\n请尝试<以管理员身份运行>安装文件。",
    .driverFailed = "安装打印机驱动过程发生错误！",
    .installFailed = "安装失败！",
    .askConfigure = "安装成功！\n是否要对打印机进行端口设置？",
    .askTestPage = "安装成功！\n是否要打印测试页？",
    .errorPrefix = "错误:",
    .copyName = "%s (副本 %d)",
    .usbHeader = "当前USB打印机的打印端口是：\r\n",
    .usbNone = "USB打印机没有接入设备",
    .comCreated = "生成的虚拟串口是：",
    .ticketBox =
        "********************\r\n*%19c\r\n* 您使用的当前打印 *\r\n* 机USB打印端口是  *\r\n"
        "*      USB%03d      *\r\n*%19c\r\n********************\r\n",
    .infoText = "您正使用的是%s %s系统。\n推荐选择%s进行安装。",
    .testPage =
        "               .  \r\n\r\n\r\n\r\n\r\n        恭喜！      \r\n如果您可以读取这个 "
        "\r\n信息，说明打印机驱 \r\n动已经安装成功了！  \r\n感谢您的使用！  "
        "\r\n\r\n打印机名称：\r\n\r\n\r\n\r\n\r\n   ** 测试页结束 **\r\n",
    .leftFiles = "驱动目录中留下的文件：",
    .leftDriver = "仍已注册的驱动：",
};

}  // namespace

const SetupTexts& textsFor(uint16_t uiLanguage) {
    // Any language other than 2052, including 0, gets the English table. Both tables are constants
    // with static storage, so the returned reference stays valid.
    return uiLanguage == kLanguageChinese ? kChinese : kEnglish;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // vsnprintf consumes a va_list, so a copy is kept for the second pass, which does the writing.
    va_copy(again, args);
    // The first pass writes nothing and returns the length the output needs. For "%s (copy %d)"
    // with "POS" and 2, that is 12.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    // A length of 0, or a negative error result, leaves the string empty.
    if (length > 0) {
        // One extra char holds the terminating zero that vsnprintf writes. For a length of 12 the
        // buffer has 13 chars, and only 12 are copied out.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return out;
}

}  // namespace vem::setup
