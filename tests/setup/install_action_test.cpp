// The install action: the choice checks, the port, the outcome messages and the follow-up.
#include <gtest/gtest.h>

#include "setup/install_action.h"
#include "tests/setup/recording_services.h"

namespace vem::setup {
namespace {

using test::RecordingMessages;
using test::RecordingServices;

// Records what the install action asks of its dialog; an empty usbPort makes firstUsbPort report
// that no USB printer is present.
class Host : public InstallActionHost {
  public:
    std::string usbPort;  // empty: no USB printer
    bool disabled = false;
    bool serialStarted = false;
    std::vector<std::string> testPages;

    std::optional<std::string> firstUsbPort() override {
        if (usbPort.empty()) return std::nullopt;
        return usbPort;
    }
    void disableButtons() override { disabled = true; }
    void installVirtualSerialPort() override { serialStarted = true; }
    void printTestPage(const std::string& name) override { testPages.push_back(name); }
};

struct ActionRun {
    RecordingServices services;
    RecordingMessages messages;
    Host host;
    InstallActionResult result;

    // Each call replaces result. The request carries architecture x86, which shows in the failure
    // text, and language 1033 unless another is given.
    void go(InstallSelection selection, uint16_t language = 1033) {
        InstallRequest request;
        request.uiLanguage = language;
        request.architecture = "x86";
        result = RunInstallAction(selection, request, services, messages, host);
    }
};

InstallSelection model(int index, int portKind = 0) {
    InstallSelection s;
    s.modelIndex = index;
    s.portKind = portKind;
    return s;
}

TEST(InstallAction, WithoutAModelOnlyAsksForOne) {
    // Indices -1 and 3 both count as no model: one message is shown, the dialog stays open, the
    // buttons stay enabled and no service is called.
    for (int index : {-1, 3}) {
        ActionRun run;
        run.go(model(index));
        EXPECT_EQ(run.result.end, DialogEnd::StayOpen);
        EXPECT_EQ(run.messages.shown, std::vector<std::string>{"Please select a printer series !"});
        EXPECT_FALSE(run.host.disabled);
        EXPECT_TRUE(run.services.calls.empty());
    }
}

TEST(InstallAction, TheSerialPortModeStartsItsInstallerInstead) {
    ActionRun run;
    InstallSelection s = model(0);
    // installMode 0 starts the virtual serial port installer and touches no service.
    s.installMode = 0;
    run.go(s);
    EXPECT_TRUE(run.host.serialStarted);
    EXPECT_EQ(run.result.end, DialogEnd::StayOpen);
    EXPECT_TRUE(run.services.calls.empty());
}

TEST(InstallAction, PortAndFollowUpQuestion) {
    // portKind 1 takes LPT1: even with a USB printer present, and portKind 0 takes the first USB
    // port, or LPT1: without one. A USB port leads to the test-page question, and LPT1: to the
    // configure question.
    const struct {
        int portKind;
        const char* usb;
        const char* port;
        const char* question;
    } cases[] = {
        {1, "USB002", "LPT1:", "Succeed !\nDo you want to configure printer now?"},
        {0, "", "LPT1:", "Succeed !\nDo you want to configure printer now?"},
        {0, "USB002", "USB002", "Succeed !\nDo you want to printing test page?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        ActionRun run;
        run.host.usbPort = c.usb;
        run.go(model(0, c.portKind));
        EXPECT_TRUE(run.host.disabled);
        EXPECT_EQ(run.services.printers.at(0).portName, c.port);
        EXPECT_EQ(run.messages.asked, std::vector<std::string>{c.question});
    }
}

TEST(InstallAction, ConfigureYesReportsTheFinalPrinterName) {
    ActionRun run;
    // An existing printer of the same name makes the new one take the suffix (copy 1), and with
    // the answer left at its default the dialog ends with Ok.
    run.services.existing = std::vector<std::string>{"Kalto KTL-PR100"};
    run.go(model(0, 1));
    EXPECT_EQ(run.result.end, DialogEnd::Ok);
    EXPECT_EQ(run.result.printerName, "Kalto KTL-PR100 (copy 1)");
    run.messages.answer = false;
    // The second run reuses the same recorders; answering no ends with Cancel.
    run.go(model(0, 1));
    EXPECT_EQ(run.result.end, DialogEnd::Cancel);
}

TEST(InstallAction, TestPageYesWaitsThenPrintsOnTheNewPrinter) {
    ActionRun run;
    run.host.usbPort = "USB001";
    run.go(model(2));
    EXPECT_EQ(run.result.end, DialogEnd::Cancel);
    EXPECT_EQ(run.host.testPages, std::vector<std::string>{"Kalto KTL-RC125"});
    // A test page is printed under model 2's printer name, the last recorded sleep is 511, and
    // even a yes ends with Cancel.
    EXPECT_EQ(run.services.sleeps.back(), 511);

    ActionRun no;
    no.host.usbPort = "USB001";
    no.messages.answer = false;
    no.go(model(2));
    EXPECT_EQ(no.result.end, DialogEnd::Cancel);
    EXPECT_TRUE(no.host.testPages.empty());
}

TEST(InstallAction, AFailureEndsWithInstallFailedAndWhatWasLeft) {
    ActionRun run;
    run.services.printerError = 1801;
    // With printer creation failing with 1801 and UI language 2052, three messages are shown: the
    // second is the Chinese failure text, and the third names the driver with its architecture. No
    // question is asked.
    run.go(model(0, 1), 2052);
    EXPECT_EQ(run.result.end, DialogEnd::Cancel);
    ASSERT_EQ(run.messages.shown.size(), 3u);
    EXPECT_EQ(run.messages.shown[1], "安装失败！");
    EXPECT_NE(run.messages.shown[2].find("Kalto KTL-PR100 (Windows NT x86)"), std::string::npos);
    EXPECT_TRUE(run.messages.asked.empty());
}

}  // namespace
}  // namespace vem::setup
