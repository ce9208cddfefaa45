// vemsetup on Linux, run as a program against a fresh host print system and a made-up sysfs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text.h"
#include "spooler/printer_table.h"

namespace vem::setup {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates the parent directories first, then replaces any existing content.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets its own temporary directory. The program's sysfs and dev roots point into it, and
// the locale is forced to C so the English texts are expected.
class VemsetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vemsetup-test.XXXXXX";
        // mkdtemp rewrites the X's in place, so pattern then holds the real directory name.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Passed as --root: the host print store and the installed driver files live under it.
        root = dir / "root";
        ::setenv("VEM_SYSFS_ROOT", (dir / "sys").c_str(), 1);
        ::setenv("VEM_DEV_ROOT", (dir / "dev").c_str(), 1);
        ::setenv("LANG", "C", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
    }
    void TearDown() override {
        ::unsetenv("VEM_SYSFS_ROOT");
        ::unsetenv("VEM_DEV_ROOT");
        // The error_code overload keeps teardown from throwing when removal fails.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A usblp printer lpN of the vendor, its device node a plain file.
    void addUsbPrinter(unsigned minor, const std::string& vendor) {
        // Minor 2 gives bus "1-3", interface "1-3:1.0" and device node dev/usb/lp2.
        const std::string bus = "1-" + std::to_string(minor + 1);
        const fs::path device = dir / "sys/devices/usb1" / bus;
        const fs::path interface = device / (bus + ":1.0");
        const std::string name = "lp" + std::to_string(minor);
        writeFile(device / "idVendor", vendor + "\n");
        writeFile(device / "idProduct", "0e1f\n");
        fs::create_directories(interface / "usbmisc" / name);
        // The links follow the sysfs layout: class/usbmisc/lpN leads to the interface's usbmisc
        // entry, whose device link leads back to the interface, and the interface's parent holds
        // idVendor.
        fs::create_directory_symlink(interface, interface / "usbmisc" / name / "device");
        fs::create_directories(dir / "sys/class/usbmisc");
        fs::create_directory_symlink(interface / "usbmisc" / name,
                                     dir / "sys/class/usbmisc" / name);
        // The device node is an empty plain file, so whatever the program sends can be read back.
        writeFile(dir / "dev/usb" / name, "");
    }

    // Runs vemsetup with the arguments; its exit status, with its output in `output`.
    int run(const std::string& arguments) {
        const fs::path log = dir / "output.txt";
        // The root and the log path are single-quoted; stdin comes from /dev/null, and stdout and
        // stderr both go to the log.
        const std::string command = std::string(VEM_SETUP_EXE) + " --root '" + root.string() +
                                    "' " + arguments + " </dev/null >'" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        output = readFile(log);
        // -1 when the program did not exit normally, for example when it was killed by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // An empty list when the store under root cannot be opened; the listing itself must succeed.
    std::vector<platform::host::PrinterRecord> printers() {
        Status status;
        auto store = platform::host::Store::open(root, status);
        std::vector<platform::host::PrinterRecord> out;
        if (store) {
            EXPECT_TRUE(platform::host::listPrinters(*store, out).ok());
        }
        return out;
    }

    fs::path dir, root;
    std::string output;
};

TEST_F(VemsetupTest, InstallsPrintsTheTestPageAndNamesCopies) {
    const fs::path port = dir / "receipt.prn";
    // The port is a plain file, so the test page can be read back after the run.
    ASSERT_EQ(run("--model 1 --port '" + port.string() + "' --default --test-page"), 0) << output;
    EXPECT_NE(output.find("Succeed !\nDo you want to printing test page? yes"), std::string::npos);
    for (const char* file : {"libvemrend6.so", "libvemrend6ui.so", "vemrend6.dat"}) {
        EXPECT_TRUE(fs::is_regular_file(root / "drivers/x64" / file)) << file;
    }
    const std::string page = readFile(port);
    ASSERT_GT(page.size(), 1000u);
    EXPECT_EQ(page.substr(0, 2), "\x1b@");  // the driver's ESC/POS job start

    // Installing the same model again, with no --test-page, answers "no" to the configuration
    // question.
    ASSERT_EQ(run("--model KTL-PR100 --port other --default"), 0) << output;
    EXPECT_NE(output.find("Do you want to configure printer now? no"), std::string::npos);
    const auto list = printers();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(platform::toAnsi(list[1].info.name), "Kalto KTL-PR100 (copy 1)");
    // The port "other" is stored as "LPT1:".
    EXPECT_EQ(platform::toAnsi(list[1].info.portName), "LPT1:");
    EXPECT_EQ(platform::toAnsi(list[1].info.driverName), "Kalto KTL-PR100");
    EXPECT_FALSE(list[0].isDefault);
    EXPECT_TRUE(list[1].isDefault);  // the printer just made, not the older one of the base name
}

// lp0 belongs to an unlisted vendor, so model 3 goes to lp2, which is reported as USB003. The test
// page reaches lp2 and lp0 stays empty.
TEST_F(VemsetupTest, TakesTheFirstUsbPrinterOfAListedVendor) {
    addUsbPrinter(0, "5e21");  // not a listed vendor
    addUsbPrinter(2, "0416");
    ASSERT_EQ(run("--model 3 --test-page"), 0) << output;
    const auto list = printers();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(platform::toAnsi(list[0].info.portName), "USB003");
    EXPECT_GT(readFile(dir / "dev/usb/lp2").size(), 1000u);
    EXPECT_EQ(readFile(dir / "dev/usb/lp0"), "");

    // --check-usb prints the list with LF line endings and sends a ticket naming the port to the
    // device.
    ASSERT_EQ(run("--check-usb"), 0) << output;
    EXPECT_EQ(output, "Your USB printer's Port is :\n\tUSB003 ;\n\n");
    EXPECT_NE(readFile(dir / "dev/usb/lp2").find("USB003"), std::string::npos);
}

TEST_F(VemsetupTest, WithoutAUsbPrinterTheUsbChoiceUsesLpt1) {
    // With no USB device under the made-up sysfs, the printer gets the port "LPT1:".
    ASSERT_EQ(run("--model 2"), 0) << output;
    ASSERT_EQ(printers().size(), 1u);
    EXPECT_EQ(platform::toAnsi(printers()[0].info.portName), "LPT1:");
}

TEST_F(VemsetupTest, ABrokenPackageFailsAndTellsWhatWasLeft) {
    const fs::path package = dir / "package";
    fs::create_directories(package);
    // The package lacks vemrend6.dat, so the copy fails after the two libraries.
    for (const char* file : {"libvemrend6.so", "libvemrend6ui.so"}) {
        fs::copy_file(fs::path(VEM_SETUP_PACKAGE) / file, package / file);
    }
    // Exit status 1. The output carries the failure texts, the files left behind and an uninstall
    // command naming the model.
    ASSERT_EQ(run("--model 1 --package '" + package.string() + "'"), 1) << output;
    EXPECT_NE(output.find("Malfunction !\nInstall Failed ! \nLeft in the driver directory:"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("vemsetup --uninstall --model KTL-PR100"), std::string::npos);
    EXPECT_TRUE(printers().empty());

    // That uninstall command removes the files left by the failed install.
    ASSERT_EQ(run("--uninstall --model 1"), 0) << output;
    EXPECT_FALSE(fs::exists(root / "drivers/x64/libvemrend6.so"));
}

TEST_F(VemsetupTest, UninstallRemovesPrintersDriverAndFiles) {
    ASSERT_EQ(run("--model 1 --port other"), 0) << output;
    ASSERT_EQ(run("--model 2 --port other"), 0) << output;
    // Uninstalling model 1 removes only its printer; the shared driver files stay for model 2.
    ASSERT_EQ(run("--uninstall --model 1"), 0) << output;
    ASSERT_EQ(printers().size(), 1u);
    EXPECT_TRUE(fs::exists(root / "drivers/x64/libvemrend6.so"));  // still used by model 2
    // --uninstall without a model removes every printer and the driver files.
    ASSERT_EQ(run("--uninstall"), 0) << output;
    EXPECT_TRUE(printers().empty());
    EXPECT_FALSE(fs::exists(root / "drivers/x64/vemrend6.dat"));
}

// Usage errors exit with status 2 and install nothing: no model, model 4, and --port without a
// value.
TEST_F(VemsetupTest, RefusesMissingOrUnknownChoices) {
    EXPECT_EQ(run("--default"), 2);
    EXPECT_NE(output.find("Please select a printer series !"), std::string::npos);
    EXPECT_EQ(run("--model 4"), 2);
    EXPECT_EQ(run("--model 1 --port"), 2);
    EXPECT_TRUE(printers().empty());
}

}  // namespace
}  // namespace vem::setup
