// The installation core: copy the package files, register the driver, create the printer under a
// name no other printer has, and make it the default when asked.
#include "setup/install_core.h"

namespace vem::setup {

namespace {

// Every variant other than X64 maps to the x86 environment.
std::string_view environmentOf(DriverVariant variant) {
    return variant == DriverVariant::X64 ? kEnvironmentX64 : kEnvironmentX86;
}

// The package file that becomes each of the three files in the driver directory, in the order
// they are copied.
struct CopyStep {
    const std::string* source;
    const std::string* target;
};

}  // namespace

// For example, base "C:\pkg" with X64 gives "C:\pkg\amd64\vemrend6.dll",
// "C:\pkg\amd64\vemrend6ui.dll" and "C:\pkg\dat\vemrend6.dat". An empty base adds no separator, so
// the paths stay relative.
PackageSources windowsPackage(std::string_view base, DriverVariant variant) {
    std::string prefix(base);
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    const std::string folder = prefix + (variant == DriverVariant::X64 ? "amd64\\" : "i386\\");
    return {folder + "vemrend6.dll", folder + "vemrend6ui.dll", prefix + "dat\\vemrend6.dat"};
}

DriverRecord makeDriverRecord(DriverVariant variant, std::string_view driverName,
                              const DriverFileNames& files) {
    DriverRecord record;
    record.name = driverName;
    record.environment = environmentOf(variant);
    record.driverPath = files.renderLibrary;
    record.dataFile = files.dataFile;
    record.configFile = files.interfaceLibrary;
    // The two variants have always listed different dependent files, and the x64 list ends with
    // one zero more; the spooler reads both up to the first empty name.
    if (variant == DriverVariant::X64) {
        // Each + '\0' appends one zero byte. With the default names, the x64 list is 14+1+12+1+2 =
        // 30 bytes and the x86 list is 12+1+14+1+1 = 29 bytes.
        record.dependentFiles = files.interfaceLibrary + '\0' + files.dataFile + '\0' + '\0' + '\0';
    } else {
        record.dependentFiles = files.renderLibrary + '\0' + files.interfaceLibrary + '\0' + '\0';
    }
    return record;
}

// Tries the base name, then copy numbers 1, 2, 3 and so on. Each collision restarts the scan from
// the first existing name. For example, with "Kalto KTL-PR100" and "Kalto KTL-PR100 (copy 1)"
// already present, the result is "Kalto KTL-PR100 (copy 2)".
std::string MakeUniquePrinterName(std::string_view baseName,
                                  const std::vector<std::string>& existing, uint16_t uiLanguage,
                                  const std::function<void(std::string_view)>& debug) {
    const std::string base(baseName);
    std::string candidate = base;
    int copy = 1;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < existing.size(); ++i) {
            const bool taken = existing[i] == candidate;
            if (taken) {
                candidate = formatText(textsFor(uiLanguage).copyName.data(), base.c_str(), copy);
                ++copy;
            }
            if (debug) {
                // In the trace, i is -1 on a hit, and n already holds the next number to try.
                debug(formatText("name=%s,i=%d,n=%d.temStr=%s,userLanguage=%d", existing[i].c_str(),
                                 taken ? -1 : int(i), copy, candidate.c_str(), int(uiLanguage)));
            }
            if (taken) {
                again = true;
                break;
            }
        }
    }
    return candidate;
}

InstallOutcome InstallForVariant(DriverVariant variant, const InstallRequest& request,
                                 InstallServices& services, MessageSink& messages) {
    const SetupTexts& texts = textsFor(request.uiLanguage);
    const std::string_view environment = environmentOf(variant);
    // at() throws std::out_of_range for a bad model index, so callers check the index first, as
    // RunInstallAction does.
    const std::string driverName(kModelTable.at(request.selection.modelIndex).driverName);
    InstallOutcome outcome;
    // The name starts as the driver name so that a failure before naming still reports one.
    outcome.printerName = driverName;

    const auto directory = services.driverDirectory(environment);
    if (variant == DriverVariant::X64) {
        services.debug("WinX64Install");
        services.debug(directory.value_or(""));
    }
    const PackageSources& package =
        variant == DriverVariant::X64 ? request.x64Package : request.x86Package;
    const CopyStep steps[] = {{&package.interfaceLibrary, &request.files.interfaceLibrary},
                              {&package.renderLibrary, &request.files.renderLibrary},
                              {&package.dataFile, &request.files.dataFile}};
    // A missing driver directory counts as a copy failure, and no file is attempted.
    bool copied = directory.has_value();
    if (directory) {
        // Every copy is attempted, so the report names each file that did arrive.
        for (const CopyStep& step : steps) {
            const std::string target = services.join(*directory, *step.target);
            if (services.replaceFile(*step.source, target)) {
                // Only files that arrived are listed, so a partial copy reports exactly what now
                // sits in the directory.
                outcome.filesLeft.push_back(target);
            } else {
                copied = false;
            }
        }
    }
    if (!copied) {
        // An osChoice below 3 picks the plain wording, and any higher value picks the
        // administrator wording.
        messages.show(request.selection.osChoice < 3 ? texts.copyFailed : texts.copyFailedAdmin);
        return outcome;
    }

    const DriverRecord driver = makeDriverRecord(variant, driverName, request.files);
    const uint32_t driverError = services.addPrinterDriver(driver);
    services.sleep(111);
    if (driverError != 0) {
        const std::string text = services.errorText(driverError);
        // Only the x64 path puts the error prefix before the system's text.
        messages.show(variant == DriverVariant::X64 ? std::string(texts.errorPrefix) + text : text);
        messages.show(texts.driverFailed);
        return outcome;
    }
    // This is recorded before the printer is created, so a later failure reports the registration
    // that remains.
    outcome.driverLeft = driver;

    services.sleep(111);
    // When enumeration fails, the driver name is used unchecked.
    if (const auto names = services.printerNames()) {
        outcome.printerName =
            MakeUniquePrinterName(driverName, *names, request.uiLanguage,
                                  [&](std::string_view line) { services.debug(line); });
    } else {
        services.debug("printer enumeration failed; the name is not checked");
    }
    PrinterRecord printer;
    printer.printerName = outcome.printerName;
    printer.portName = request.port;
    printer.driverName = driverName;
    const uint32_t printerError = services.addPrinter(printer);
    services.sleep(111);
    if (printerError != 0) {
        messages.show(services.errorText(printerError));
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

InstallOutcome InstallPrinter(const InstallRequest& request, InstallServices& services,
                              MessageSink& messages) {
    // Any architecture string other than exactly "x64", including an empty one, installs the x86
    // variant.
    const DriverVariant variant =
        request.architecture == "x64" ? DriverVariant::X64 : DriverVariant::X86;
    InstallOutcome outcome = InstallForVariant(variant, request, services, messages);
    if (outcome.ok && request.selection.setDefaultPrinter) {
        // The printer just made, under the name it really got: a "(copy n)" printer must not
        // leave an older printer of the base name as the default.
        if (!services.setDefaultPrinter(outcome.printerName)) {
            // A failure here is only traced, and the outcome still reports success.
            services.debug("SetDefaultPrinter failed for " + outcome.printerName);
        }
    }
    return outcome;
}

std::string describeLeftovers(const InstallOutcome& outcome, uint16_t uiLanguage) {
    // A successful installation has nothing to report, whatever was copied.
    if (outcome.ok) return {};
    const SetupTexts& texts = textsFor(uiLanguage);
    std::string out;
    if (!outcome.filesLeft.empty()) {
        out += texts.leftFiles;
        for (const std::string& f : outcome.filesLeft) out += "\n  " + f;
    }
    if (outcome.driverLeft) {
        // When both files and a driver are listed, the two parts are separated by a line break.
        if (!out.empty()) out += '\n';
        out += std::string(texts.leftDriver) + "\n  " + outcome.driverLeft->name + " (" +
               outcome.driverLeft->environment + ")";
    }
    return out;
}

}  // namespace vem::setup
