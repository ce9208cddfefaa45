// The install action behind "Install Now".
#include "setup/install_action.h"

namespace vem::setup {

InstallActionResult RunInstallAction(const InstallSelection& selection, InstallRequest request,
                                     InstallServices& services, MessageSink& messages,
                                     InstallActionHost& host) {
    const SetupTexts& texts = textsFor(request.uiLanguage);
    InstallActionResult result;
    // An out-of-range model index returns the default result, which is StayOpen with no name or
    // port.
    if (selection.modelIndex < 0 || selection.modelIndex >= int32_t(kModelTable.size())) {
        messages.show(texts.noModel);
        return result;
    }
    // Any install mode other than 1 starts the serial port installer and leaves the dialog open.
    if (selection.installMode != 1) {
        host.installVirtualSerialPort();
        return result;
    }
    host.disableButtons();
    request.selection = selection;
    // The port defaults to LPT1:. Only port kind 0 replaces it with the first USB port, and it
    // stays LPT1: when no USB printer is found.
    request.port = std::string(kLptPort);
    if (selection.portKind == 0) {
        if (auto usb = host.firstUsbPort()) request.port = *usb;
    }
    result.port = request.port;
    result.outcome = InstallPrinter(request, services, messages);
    result.printerName = result.outcome.printerName;
    if (!result.outcome.ok) {
        messages.show(texts.installFailed);
        const std::string left = describeLeftovers(result.outcome, request.uiLanguage);
        if (!left.empty()) messages.show(left);
        result.end = DialogEnd::Cancel;
        return result;
    }
    // Only LPT1: starts with 'L' here. A Yes answer ends with Ok so the dialog opens the printer's
    // properties.
    if (request.port.starts_with('L')) {
        result.end = messages.ask(texts.askConfigure) ? DialogEnd::Ok : DialogEnd::Cancel;
        return result;
    }
    // A USB install always ends the program. The test page is printed only on Yes, after a pause.
    result.end = DialogEnd::Cancel;
    if (messages.ask(texts.askTestPage)) {
        services.sleep(511);
        host.printTestPage(result.printerName);
    }
    return result;
}

}  // namespace vem::setup
