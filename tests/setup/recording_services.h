// A stand-in for the installation services that records every call and answers as told.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/install_core.h"

namespace vem::setup::test {

// Each override appends its own name to calls, records its arguments and returns the matching
// answer field. Tests set the answer fields before installing and read the recorded fields
// afterwards.
class RecordingServices : public InstallServices {
  public:
    // How the stand-in answers.
    std::optional<std::string> directory = "C:\\drivers";
    std::set<std::string> missingSources;  // package files that cannot be copied
    // Zero means success; any other value is returned from addPrinterDriver as the error code.
    uint32_t driverError = 0;
    // Zero means success; any other value is returned from addPrinter as the error code.
    uint32_t printerError = 0;
    // nullopt makes printerNames report failure; the default empty list means no printers exist
    // yet.
    std::optional<std::vector<std::string>> existing = std::vector<std::string>{};

    // What was asked of it.
    std::vector<std::string> calls;
    std::vector<std::string> environments;
    std::vector<std::pair<std::string, std::string>> copies;
    std::vector<DriverRecord> drivers;
    std::vector<PrinterRecord> printers;
    std::vector<std::string> defaults;
    std::vector<int> sleeps;

    std::optional<std::string> driverDirectory(std::string_view environment) override {
        calls.push_back("driverDirectory");
        environments.emplace_back(environment);
        // A nullopt directory is passed straight through, so the installer sees a failed lookup.
        return directory;
    }
    bool replaceFile(const std::string& source, const std::string& target) override {
        calls.push_back("replaceFile");
        // Recorded before the outcome is decided, so copies counts every attempt, failed ones
        // included.
        copies.emplace_back(source, target);
        return !missingSources.count(source);
    }
    uint32_t addPrinterDriver(const DriverRecord& driver) override {
        calls.push_back("addPrinterDriver");
        drivers.push_back(driver);
        return driverError;
    }
    std::optional<std::vector<std::string>> printerNames() override {
        calls.push_back("printerNames");
        return existing;
    }
    uint32_t addPrinter(const PrinterRecord& printer) override {
        calls.push_back("addPrinter");
        printers.push_back(printer);
        // A successful addPrinter adds the new name to existing. A second install against the same
        // object then sees that name and has to pick a copy name.
        if (printerError == 0 && existing) existing->push_back(printer.printerName);
        return printerError;
    }
    bool setDefaultPrinter(std::string_view name) override {
        calls.push_back("setDefaultPrinter");
        defaults.emplace_back(name);
        return true;
    }
    // The text does not depend on any language: code 5 becomes "system error 5".
    std::string errorText(uint32_t code) override { return "system error " + std::to_string(code); }
    void debug(std::string_view) override {}
    void sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
    // Inserts exactly one backslash: "C:\\drivers" and "vemrend6.dll" become
    // "C:\\drivers\\vemrend6.dll".
    std::string join(std::string_view directory, std::string_view name) override {
        return std::string(directory) + "\\" + std::string(name);
    }
};

// show keeps every text in order; ask records the question and returns answer, which is true
// unless a test changes it.
class RecordingMessages : public MessageSink {
  public:
    std::vector<std::string> shown;
    std::vector<std::string> asked;
    bool answer = true;

    void show(std::string_view text) override { shown.emplace_back(text); }
    bool ask(std::string_view text) override {
        asked.emplace_back(text);
        return answer;
    }
};

}  // namespace vem::setup::test
