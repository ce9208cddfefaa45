// Installation services over the platform layer and the file system.
#include "setup/system_services.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/errors.h"
#include "platform/install.h"
#include "platform/text.h"
#include "setup/utf.h"

namespace vem::setup {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const std::string& utf8Path) {
    return fs::path(utf16(utf8Path));
}

// The names of a zero-separated list that ends with an empty name.
std::vector<std::u16string> splitNames(const std::string& list) {
    std::vector<std::u16string> names;
    std::size_t start = 0;
    for (std::size_t end; (end = list.find('\0', start)) != std::string::npos && end > start;
         start = end + 1) {
        names.push_back(utf16(list.substr(start, end - start)));
    }
    return names;
}

}  // namespace

std::optional<std::string> SystemInstallServices::driverDirectory(std::string_view environment) {
    const auto directory = platform::printerDriverDirectory(utf16(environment));
    if (!directory) return std::nullopt;
    return utf8(*directory);
}

bool SystemInstallServices::replaceFile(const std::string& source, const std::string& target) {
    std::error_code ec;
    const fs::path to = nativePath(target);
    fs::remove(to, ec);
    const fs::path from = nativePath(source);
    // Only a regular file is a package file; a folder or a device of that name is not.
    if (!fs::is_regular_file(from, ec)) return false;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

uint32_t SystemInstallServices::addPrinterDriver(const DriverRecord& driver) {
    platform::DriverInfo info;
    info.name = utf16(driver.name);
    info.environment = utf16(driver.environment);
    info.driverPath = utf16(driver.driverPath);
    info.dataFile = utf16(driver.dataFile);
    info.configFile = utf16(driver.configFile);
    info.dependentFiles = splitNames(driver.dependentFiles);
    info.defaultDataType = utf16(driver.defaultDataType);
    return platform::addPrinterDriver(info);
}

std::optional<std::vector<std::string>> SystemInstallServices::printerNames() {
    std::vector<std::string> names;
    for (const platform::PrinterInfo& p : platform::enumPrinters()) names.push_back(utf8(p.name));
    return names;
}

uint32_t SystemInstallServices::addPrinter(const PrinterRecord& printer) {
    platform::PrinterInfo info;
    info.name = utf16(printer.printerName);
    info.portName = utf16(printer.portName);
    info.driverName = utf16(printer.driverName);
    info.printProcessor = utf16(printer.printProcessor);
    info.dataType = utf16(printer.dataType);
    info.attributes = printer.attributes;
    return platform::addPrinter(info);
}

bool SystemInstallServices::setDefaultPrinter(std::string_view printerName) {
    return platform::setDefaultPrinter(utf16(printerName));
}

std::string SystemInstallServices::errorText(uint32_t code) {
    return systemErrorText(code);
}

void SystemInstallServices::debug(std::string_view line) {
    platform::trace(utf16(std::string(line) + "\r\n"));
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
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += kSeparator;
    return out + std::string(name);
}

}  // namespace vem::setup
