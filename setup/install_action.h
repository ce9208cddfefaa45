// The "Install Now" action of the configuration dialog: check the choice, pick the port, install,
// and offer the follow-up (the test page on a USB port, the printer's properties on LPT1:).
#pragma once

#include <optional>
#include <string>

#include "setup/install_core.h"

namespace vem::setup {

// What the action needs of the dialog and the system besides the installation services.
class InstallActionHost {
  public:
    virtual ~InstallActionHost() = default;
    // The port of the first USB printer of a listed vendor, if there is one.
    virtual std::optional<std::string> firstUsbPort() = 0;
    // The installation is under way: buttons 1019, 1020 and 1027 are disabled for good.
    virtual void disableButtons() = 0;
    // Install mode 0: the virtual serial port driver's installer.
    virtual void installVirtualSerialPort() = 0;
    virtual void printTestPage(const std::string& printerName) = 0;
};

enum class DialogEnd {
    StayOpen,  // no model chosen, or the serial port installer was started
    Cancel,    // the program ends
    Ok,        // open the properties of `printerName`
};

struct InstallActionResult {
    DialogEnd end = DialogEnd::StayOpen;
    std::string printerName;
    std::string port;  // the port the printer was created on
    InstallOutcome outcome;
};

// `request` carries the files, package and platform facts; its selection and port are filled here.
InstallActionResult RunInstallAction(const InstallSelection& selection, InstallRequest request,
                                     InstallServices& services, MessageSink& messages,
                                     InstallActionHost& host);

}  // namespace vem::setup
