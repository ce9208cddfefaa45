// Installation services over the platform layer and the file system.
#include "setup/system_services.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/errors.h"
#include "platform/install.h"
#include "platform/text.h"

namespace vem::setup {

namespace fs = std::filesystem;

namespace {

// Builds the path from the platform layer's converted text rather than from the UTF-8 bytes
// directly.
fs::path nativePath(const std::string& utf8Path) {
    return fs::path(platform::fromUtf8(utf8Path));
}

// The names of a zero-separated list that ends with an empty name.
std::vector<std::u16string> splitNames(const std::string& list) {
    std::vector<std::u16string> names;
    std::size_t start = 0;
    // Scanning stops at the first empty name, which is two zeros in a row, or when no further zero
    // is found. A last name without its own terminating zero is therefore dropped. For example,
    // "a\0b\0\0" gives a and b.
    for (std::size_t end; (end = list.find('\0', start)) != std::string::npos && end > start;
         start = end + 1) {
        names.push_back(platform::fromUtf8(list.substr(start, end - start)));
    }
    return names;
}

}  // namespace

std::optional<std::string> SystemInstallServices::driverDirectory(std::string_view environment) {
    // Returns nullopt when the platform layer reports no directory for the environment; otherwise
    // returns its path converted to UTF-8.
    const auto directory = platform::printerDriverDirectory(platform::fromUtf8(environment));
    if (!directory) return std::nullopt;
    return platform::toUtf8(*directory);
}

bool SystemInstallServices::replaceFile(const std::string& source, const std::string& target) {
    std::error_code ec;
    const fs::path to = nativePath(target);
    // The target is removed first, its error is ignored, and it stays removed even when the check
    // below fails.
    fs::remove(to, ec);
    const fs::path from = nativePath(source);
    // Only a regular file is a package file; a folder or a device of that name is not.
    if (!fs::is_regular_file(from, ec)) return false;
    // Succeeds only if the copy returns true and leaves no error code; an existing target is
    // overwritten.
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

uint32_t SystemInstallServices::addPrinterDriver(const DriverRecord& driver) {
    platform::DriverInfo info;
    info.name = platform::fromUtf8(driver.name);
    info.environment = platform::fromUtf8(driver.environment);
    info.driverPath = platform::fromUtf8(driver.driverPath);
    info.dataFile = platform::fromUtf8(driver.dataFile);
    info.configFile = platform::fromUtf8(driver.configFile);
    // The record keeps its dependent files as one zero-separated string, while the platform layer
    // takes them as a list.
    info.dependentFiles = splitNames(driver.dependentFiles);
    info.defaultDataType = platform::fromUtf8(driver.defaultDataType);
    // Returns the platform layer's code unchanged.
    return platform::addPrinterDriver(info);
}

std::optional<std::vector<std::string>> SystemInstallServices::printerNames() {
    std::vector<std::string> names;
    // Always yields a list, possibly empty; this implementation never returns nullopt.
    for (const platform::PrinterInfo& p : platform::enumPrinters())
        names.push_back(platform::toUtf8(p.name));
    return names;
}

uint32_t SystemInstallServices::addPrinter(const PrinterRecord& printer) {
    platform::PrinterInfo info;
    info.name = platform::fromUtf8(printer.printerName);
    info.portName = platform::fromUtf8(printer.portName);
    info.driverName = platform::fromUtf8(printer.driverName);
    info.printProcessor = platform::fromUtf8(printer.printProcessor);
    info.dataType = platform::fromUtf8(printer.dataType);
    info.attributes = printer.attributes;
    return platform::addPrinter(info);
}

bool SystemInstallServices::setDefaultPrinter(std::string_view printerName) {
    return platform::setDefaultPrinter(platform::fromUtf8(printerName));
}

std::string SystemInstallServices::errorText(uint32_t code) {
    return systemErrorText(code);
}

void SystemInstallServices::debug(std::string_view line) {
    // Appends CR LF so that each call traces one line.
    platform::trace(platform::fromUtf8(std::string(line) + "\r\n"));
}

void SystemInstallServices::sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string SystemInstallServices::join(std::string_view directory, std::string_view name) {
#ifdef _WIN32
    constexpr char kSeparator = '\\';
#else
    constexpr char kSeparator = '/';
#endif
    std::string out(directory);
    // A separator is added only when the directory is non-empty and does not already end in either
    // slash. So "C:\drv" and "C:\drv\" both give "C:\drv\file", and an empty directory gives the
    // bare name.
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += kSeparator;
    return out + std::string(name);
}

}  // namespace vem::setup
