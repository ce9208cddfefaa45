// The Linux front of the setup program: options or questions in, the install action, messages out.
#include "setup/host/command_front.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices.h"
#include "platform/files.h"
#include "platform/text.h"
#include "setup/host/test_page_job.h"
#include "setup/host/uninstall.h"
#include "setup/install_action.h"
#include "setup/system_services.h"
#include "setup/usb_ports.h"
#include "setup/windows_names.h"

namespace vem::setup {

namespace {

namespace fs = std::filesystem;

// Printed for --help and after every parse error. The model numbers it lists are the one-based
// numbers modelIndexOf accepts.
constexpr const char* kUsage =
    "usage: vemsetup [--root DIR] [--package DIR] [--lang en|zh]\n"
    "                [--model N|NAME] [--port usb|other|PORT] [--default] [--test-page]\n"
    "       vemsetup [--root DIR] --check-usb\n"
    "       vemsetup [--root DIR] --uninstall [--model N|NAME]\n"
    "Installs the driver from the package folder into the host print system under DIR (else\n"
    "$VEM_ROOT, else ${XDG_DATA_HOME:-~/.local/share}/vem), registers it under the model's name\n"
    "and creates a printer on the first USB printer of a listed vendor (--port usb, the\n"
    "default), on LPT1: (--port other) or on the port named. --default makes the new printer the\n"
    "default printer; --test-page prints the test page through it. On a terminal without\n"
    "options it asks these questions in turn.\n"
    "MODEL: 1 KTL-PR100, 2 KTL-PR200, 3 KTL-RC125 (or the model's name).\n";

// Filled by parse. --root, --package and --lang do not set anyChoice, but every other option does,
// and that turns off the questions in runSetup.
struct Options {
    std::optional<std::string> root, package, model, port;
    bool setDefault = false, testPage = false, checkUsb = false, uninstall = false;
    std::optional<uint16_t> language;
    bool anyChoice = false;  // an option that answers one of the dialog's questions
};

// Drops every carriage return, so a text with "\r\n" line ends prints with plain "\n" on the
// terminal.
std::string lineEnds(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') out.push_back(c);
    }
    return out;
}

// The first variable that is set and non-empty decides alone. LANG=zh_CN.UTF-8 gives Chinese, but
// LC_ALL=C set alongside it gives English, because LANG is then never read.
uint16_t languageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string_view(value).starts_with("zh") ? kLanguageChinese
                                                             : kLanguageEnglishUs;
    }
    return kLanguageEnglishUs;
}

// "x64" on 64-bit x86, "x86" on 32-bit x86: the names of the machine's driver variant.
std::string hostArchitecture() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    const std::string_view machine = u.machine;
    if (machine == "x86_64") return "x64";
    // "i686" has four characters, 'i' first and "86" from position 2, so it gives "x86". A failing
    // uname, or a machine such as "aarch64", gives "Unknown".
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return "x86";
    return "Unknown";
}

// Rows are tested in table order against the one-based number, the label and the driver name. The
// result is the zero-based row, so "2" gives 1 and "0" matches no number.
std::optional<int> modelIndexOf(std::string_view text) {
    for (std::size_t i = 0; i < kModelTable.size(); ++i) {
        if (text == std::to_string(i + 1) || text == kModelTable[i].label ||
            text == kModelTable[i].driverName) {
            return int(i);
        }
    }
    return std::nullopt;
}

// The package folder: given, else "package" beside the program, else lib/vem/package of the
// installed tree.
fs::path packageFolder(const Options& options) {
    if (options.package) return *options.package;
    std::error_code ec;
    // When /proc/self/exe cannot be read, ec is set and self is empty. The fallback then becomes
    // the relative path lib/vem/package.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path beside = self.parent_path() / "package";
    if (!ec && fs::is_directory(beside, ec)) return beside;
    return self.parent_path().parent_path() / "lib" / "vem" / "package";
}

// Shows the install action's messages on the terminal. Without the dialog, each question is echoed
// and answered: yes only for the test-page question when --test-page was given, and no for every
// other question.
class TerminalMessages : public MessageSink {
  public:
    TerminalMessages(bool interactive, bool testPageAnswer)
        : interactive_(interactive), testPageAnswer_(testPageAnswer) {}
    std::string testPageQuestion;

    void show(std::string_view text) override { std::cout << lineEnds(text) << '\n'; }
    bool ask(std::string_view text) override {
        std::cout << lineEnds(text);
        if (!interactive_) {
            const bool yes = text == testPageQuestion && testPageAnswer_;
            std::cout << (yes ? " yes\n" : " no\n");
            return yes;
        }
        return readYes(" [y/N] ");
    }
    // Only "y", "Y" or "yes" count as yes. An empty line, any other answer or end of input is no.
    static bool readYes(const char* prompt) {
        std::cout << prompt << std::flush;
        std::string answer;
        if (!std::getline(std::cin, answer)) return false;
        return answer == "y" || answer == "Y" || answer == "yes";
    }

  private:
    bool interactive_;
    bool testPageAnswer_;
};

// The host's side of the install action's callbacks. Disabling buttons and installing a virtual
// serial port do nothing here.
class HostActions : public InstallActionHost {
  public:
    HostActions(std::optional<std::string> namedPort, uint16_t language)
        : namedPort_(std::move(namedPort)), language_(language) {}
    bool testPageFailed = false;

    std::optional<std::string> firstUsbPort() override {
        // A port named with --port is returned as given, without looking for a USB printer behind
        // it.
        if (namedPort_) return namedPort_;
        return FindFirstUsbPrinterPort(platform::enumerateUsbPrinters(), false);
    }
    void disableButtons() override {}
    void installVirtualSerialPort() override {}
    void printTestPage(const std::string& printerName) override {
        std::string error;
        if (!printTestPageJob(platform::hostRoot(), printerName, language_, error)) {
            std::cerr << "vemsetup: test page: " << error << '\n';
            // A failed test page does not undo the install. It is only recorded, so runSetup
            // reports the printer and then exits with failure.
            testPageFailed = true;
        }
    }

  private:
    std::optional<std::string> namedPort_;
    uint16_t language_;
};

// Check USB Port: list the listed vendors' printers and print a ticket on each, every ticket
// written by its own thread straight to the device.
int checkUsbPorts(uint16_t language) {
    const auto printers = scanUsbPrinters(platform::enumerateUsbPrinters(), false);
    std::vector<std::thread> writers;
    for (const FoundUsbPrinter& p : printers) {
        const auto device = platform::usbPortDevice(platform::fromUtf8(usbPortName(p.portNumber)));
        // A printer whose port has no device file gets no ticket, but it still appears in the list
        // printed below.
        if (!device) continue;
        // The init-captures copy the path and the ticket into the thread, so the thread does not
        // depend on the loop's locals.
        writers.emplace_back([path = *device, ticket = portTicket(p.portNumber, language)] {
            platform::File file =
                platform::File::openNative(path, platform::FileMode::WriteReplace);
            if (!file.isOpen() || !file.write(ticket.data(), ticket.size())) {
                std::cerr << "vemsetup: cannot print the ticket on " << path.string() << '\n';
            }
        });
    }
    // Every writer is joined before the list is printed, so the list comes after each write has
    // finished or failed.
    for (std::thread& t : writers) t.join();
    std::cout << lineEnds(usbPortListText(printers, language)) << '\n';
    return kExitOk;
}

int uninstall(const Options& options, const DriverFileNames& files) {
    std::vector<int> models;
    if (options.model) {
        // parse has already rejected an unknown model, so the optional holds a value here.
        models.push_back(*modelIndexOf(*options.model));
    } else {
        for (std::size_t i = 0; i < kModelTable.size(); ++i) models.push_back(int(i));
    }
    for (int index : models) {
        std::vector<std::string> done;
        std::string error;
        const bool ok =
            uninstallModel(platform::hostRoot(), kModelTable[index].driverName, files, done, error);
        for (const std::string& line : done) std::cout << "removed " << line << '\n';
        // Models are removed in table order and the first failure stops the loop. The lines for
        // what that model had already removed are printed before the error.
        if (!ok) {
            std::cerr << "vemsetup: uninstall: " << error << '\n';
            return kExitFailure;
        }
    }
    return kExitOk;
}

// The dialog's questions, in its order, on the terminal.
void askQuestions(InstallSelection& selection, uint16_t language) {
    const bool chinese = language == kLanguageChinese;
    std::cout << (chinese ? "打印机接口 : 1) USB  2) 其它 [1] "
                          : "Printer Interface : 1) USB  2) Other [1] ")
              << std::flush;
    std::string answer;
    // Only the exact answer "2" picks the other port. Anything else, including an empty line,
    // keeps USB.
    if (std::getline(std::cin, answer) && answer == "2") selection.portKind = 1;
    std::cout << (chinese ? "选择您的打印机型号 :" : "Select Printer Series :");
    for (std::size_t i = 0; i < kModelTable.size(); ++i) {
        std::cout << "  " << i + 1 << ") " << kModelTable[i].label;
    }
    std::cout << ' ' << std::flush;
    // An answer that matches no model sets modelIndex to -1. runSetup turns that into a usage exit
    // after the install action has run.
    if (std::getline(std::cin, answer)) selection.modelIndex = modelIndexOf(answer).value_or(-1);
    selection.setDefaultPrinter = TerminalMessages::readYes(chinese ? "是否设置成默认打印机 [y/N] "
                                                                    : "Set Default Printer [y/N] ");
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves i past it. The value is not
        // checked, so "--root --lang" takes "--lang" as the root.
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--root" || arg == "--package") {
            if (!value(arg == "--root" ? o.root : o.package)) return false;
        } else if (arg == "--model" || arg == "--port") {
            if (!value(arg == "--model" ? o.model : o.port)) return false;
            o.anyChoice = true;
        } else if (arg == "--lang") {
            std::optional<std::string> lang;
            if (!value(lang)) return false;
            if (*lang != "en" && *lang != "zh") {
                error = "--lang is en or zh";
                return false;
            }
            o.language = *lang == "zh" ? kLanguageChinese : kLanguageEnglishUs;
        } else if (arg == "--default" || arg == "--test-page" || arg == "--check-usb" ||
                   arg == "--uninstall") {
            (arg == "--default"     ? o.setDefault
             : arg == "--test-page" ? o.testPage
             : arg == "--check-usb" ? o.checkUsb
                                    : o.uninstall) = true;
            o.anyChoice = true;
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    // Model and port are checked after the loop, so their order among the options does not matter.
    // A repeated option keeps its last value.
    if (o.model && !modelIndexOf(*o.model)) {
        error = "unknown model " + *o.model;
        return false;
    }
    if (o.port && o.port->empty()) {
        error = "--port needs a port name";
        return false;
    }
    return true;
}

}  // namespace

int runSetup(int argc, char** argv) {
    // Help is recognised only as the single argument. "--help" alongside other options is reported
    // as an unknown option.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return kExitOk;
    }
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::cerr << "vemsetup: " << error << '\n' << kUsage;
        return kExitUsage;
    }
    // Exports the given root as VEM_ROOT before any host path is used, so it takes the place of
    // $VEM_ROOT as the usage describes.
    if (options.root) setenv("VEM_ROOT", options.root->c_str(), 1);
    const uint16_t language = options.language.value_or(languageFromEnvironment());
    const DriverFileNames files{"libvemrend6.so", "libvemrend6ui.so", "vemrend6.dat"};
    // --check-usb wins over --uninstall, and both win over install options, which are then
    // ignored.
    if (options.checkUsb) return checkUsbPorts(language);
    if (options.uninstall) return uninstall(options, files);

    // Questions are asked only when stdin is a terminal and no option answers one of them. --root,
    // --package or --lang alone still lead to the questions.
    const bool interactive = !options.anyChoice && isatty(STDIN_FILENO);
    InstallSelection selection;
    std::optional<std::string> namedPort;
    if (interactive) {
        askQuestions(selection, language);
    } else {
        if (options.model) selection.modelIndex = *modelIndexOf(*options.model);
        selection.setDefaultPrinter = options.setDefault;
        // The comparison is case-sensitive. "other" picks the other-port kind, "usb" or no --port
        // leaves the USB search, and any other name becomes the port HostActions returns.
        if (options.port == "other") {
            selection.portKind = 1;
        } else if (options.port && *options.port != "usb") {
            namedPort = options.port;
        }
    }

    const fs::path package = packageFolder(options);
    InstallRequest request;
    request.uiLanguage = language;
    request.architecture = hostArchitecture();
    request.files = files;
    request.x86Package = {(package / files.renderLibrary).string(),
                          (package / files.interfaceLibrary).string(),
                          (package / files.dataFile).string()};
    // The same three package files are offered for whichever architecture hostArchitecture
    // reports.
    request.x64Package = request.x86Package;

    SystemInstallServices services;
    TerminalMessages messages(interactive, options.testPage);
    // Non-interactive answers compare the question text with this one, so it must be set before
    // the action runs.
    messages.testPageQuestion = textsFor(language).askTestPage;
    HostActions actions(namedPort, language);
    const InstallActionResult result =
        RunInstallAction(selection, request, services, messages, actions);
    // An unresolved model is a usage error, even though the install action has already been
    // called.
    if (selection.modelIndex < 0) return kExitUsage;
    if (!result.outcome.ok) {
        // Leftover files or a registered driver are reported together with the uninstall command
        // for this model's label.
        if (!result.outcome.filesLeft.empty() || result.outcome.driverLeft) {
            std::cout << "Remove them with: vemsetup --uninstall --model "
                      << kModelTable[selection.modelIndex].label << '\n';
        }
        return kExitFailure;
    }
    std::cout << "printer \"" << result.printerName << "\" installed on " << result.port << '\n';
    // A port name starting with 'L', such as the LPT1: that --port other gives, needs its target
    // set separately through vemspool.
    if (result.port.starts_with('L')) {
        // The printer's properties on this system are vemspool's: the port's target is set there.
        std::cout << "Set where " << result.port << " prints with: vemspool --root "
                  << platform::hostRoot().string() << " set-port " << result.port << " TARGET\n";
    }
    // An install that succeeded still exits with failure when its test page failed.
    return actions.testPageFailed ? kExitFailure : kExitOk;
}

}  // namespace vem::setup
