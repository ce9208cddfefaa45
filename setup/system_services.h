// The installation services of the running system: the platform's print system and files.
#pragma once

#include "setup/install_core.h"

namespace vem::setup {

class SystemInstallServices : public InstallServices {
  public:
    std::optional<std::string> driverDirectory(std::string_view environment) override;
    bool replaceFile(const std::string& source, const std::string& target) override;
    uint32_t addPrinterDriver(const DriverRecord& driver) override;
    std::optional<std::vector<std::string>> printerNames() override;
    uint32_t addPrinter(const PrinterRecord& printer) override;
    bool setDefaultPrinter(std::string_view printerName) override;
    std::string errorText(uint32_t code) override;
    void debug(std::string_view line) override;
    void sleep(int milliseconds) override;
    std::string join(std::string_view directory, std::string_view name) override;
};

// The system's text for an error code (FormatMessage on Windows).
std::string systemErrorText(uint32_t code);

}  // namespace vem::setup
