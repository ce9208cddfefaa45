// The installation core of the setup program: which files go where, the driver and printer
// records, the printer's unique name and the messages of each outcome. It is plain logic over the
// installation services below, so the same code installs on Windows and on the host print system.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_texts.h"

namespace vem::setup {

// One model the setup program installs: its radio label and the driver name, which is also the
// base name of the printer it creates ("<vendor> <model>", split at the first blank by the
// libraries to find the model).
struct ModelEntry {
    int radioId;
    std::string_view label;
    std::string_view driverName;
};
inline constexpr std::array<ModelEntry, 3> kModelTable = {{
    {1101, "KTL-PR100", "Kalto KTL-PR100"},
    {1102, "KTL-PR200", "Kalto KTL-PR200"},
    {1103, "KTL-RC125", "Kalto KTL-RC125"},
}};

// The choices of the configuration dialog.
struct InstallSelection {
    int32_t osChoice = 0;     // 0-6; only picks the wording of the copy failure message
    int32_t installMode = 1;  // 0 USB virtual serial port driver, 1 printer driver
    int32_t modelIndex = -1;  // -1: none chosen
    bool setDefaultPrinter = false;
    int32_t portKind = 0;  // 0 USB, 1 other
};

enum class DriverVariant { X86, X64 };

inline constexpr std::string_view kEnvironmentX86 = "Windows NT x86";
inline constexpr std::string_view kEnvironmentX64 = "Windows x64";
inline constexpr std::string_view kLptPort = "LPT1:";

// The names the driver files carry in the driver directory and in the registration. Windows uses
// the DLL names; the host print system loads shared libraries under their own names.
struct DriverFileNames {
    std::string renderLibrary = "vemrend6.dll";
    std::string interfaceLibrary = "vemrend6ui.dll";
    std::string dataFile = "vemrend6.dat";
};

// Where the package keeps the three files of one variant.
struct PackageSources {
    std::string renderLibrary;
    std::string interfaceLibrary;
    std::string dataFile;
};

// The Windows package: "i386\" and "amd64\" with the libraries, "dat\" with the data file, all
// relative to `base` (the current directory when empty).
PackageSources windowsPackage(std::string_view base, DriverVariant variant);

// DRIVER_INFO_3 as it is registered.
struct DriverRecord {
    uint32_t version = 3;
    std::string name;
    std::string environment;
    std::string driverPath;
    std::string dataFile;
    std::string configFile;
    // The multi-string exactly as submitted: each name ends with a zero byte, and the list with
    // one more (the x64 list with two more).
    std::string dependentFiles;
    std::string defaultDataType = "RAW";
};

// PRINTER_INFO_2 as it is created; every other field is zero.
struct PrinterRecord {
    std::string printerName;
    std::string portName;
    std::string driverName;
    std::string printProcessor = "winprint";
    std::string dataType = "RAW";
    uint32_t attributes = 0x40;  // PRINTER_ATTRIBUTE_LOCAL
};

DriverRecord makeDriverRecord(DriverVariant variant, std::string_view driverName,
                              const DriverFileNames& files);

// The base name when no existing printer has it, else "<base> (copy n)" with the smallest free n
// ("(副本 n)" in Chinese). Names compare exactly, byte for byte.
// Each name examined is traced to `debug` when given.
std::string MakeUniquePrinterName(std::string_view baseName,
                                  const std::vector<std::string>& existing, uint16_t uiLanguage,
                                  const std::function<void(std::string_view)>& debug = {});

// What the core asks of the print system and the file system. Implemented over the platform's
// installation services, and by a recording stand-in in the tests.
class InstallServices {
  public:
    virtual ~InstallServices() = default;
    // GetPrinterDriverDirectory for the environment; nothing when it cannot be had.
    virtual std::optional<std::string> driverDirectory(std::string_view environment) = 0;
    // Deletes the file if it is there; then copies, overwriting. False when the copy failed.
    virtual bool replaceFile(const std::string& source, const std::string& target) = 0;
    // AddPrinterDriver level 3; a system error code, 0 on success.
    virtual uint32_t addPrinterDriver(const DriverRecord& driver) = 0;
    // The names of the local printers and connections; nothing when the enumeration failed.
    virtual std::optional<std::vector<std::string>> printerNames() = 0;
    // AddPrinter level 2; a system error code, 0 on success.
    virtual uint32_t addPrinter(const PrinterRecord& printer) = 0;
    virtual bool setDefaultPrinter(std::string_view printerName) = 0;
    // The system's text for an error code.
    virtual std::string errorText(uint32_t code) = 0;
    virtual void debug(std::string_view line) = 0;
    virtual void sleep(int milliseconds) = 0;
    // A directory path joined with a file name the platform's way.
    virtual std::string join(std::string_view directory, std::string_view name) = 0;
};

// The messages of an installation, shown one after the other with an OK button.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void show(std::string_view text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(std::string_view text) = 0;
};

// What an installation did, for the report of a failed one.
struct InstallOutcome {
    bool ok = false;
    std::string printerName;                 // the name the printer was created under
    std::vector<std::string> filesLeft;      // copied into the driver directory
    std::optional<DriverRecord> driverLeft;  // registered
};

struct InstallRequest {
    InstallSelection selection;
    std::string port;
    uint16_t uiLanguage = 1033;
    std::string architecture;  // from DetectWindows: "x64" installs the 64-bit variant
    DriverFileNames files;
    PackageSources x86Package;
    PackageSources x64Package;
};

// InstallForX86 / InstallForX64: copies the files, registers the driver, creates the printer
// under a unique name. Messages of a failure go to `messages`.
InstallOutcome InstallForVariant(DriverVariant variant, const InstallRequest& request,
                                 InstallServices& services, MessageSink& messages);

// InstallPrinter: the variant by architecture, then the default printer when asked for. The
// printer just created becomes the default, whatever name it got.
InstallOutcome InstallPrinter(const InstallRequest& request, InstallServices& services,
                              MessageSink& messages);

// One line per thing a failed installation left behind, for the user; empty when nothing.
std::string describeLeftovers(const InstallOutcome& outcome, uint16_t uiLanguage);

}  // namespace vem::setup
