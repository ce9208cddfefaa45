// Printer access: what the driver asks of the print system about one printer.
//
// The results follow the Windows spooler calls they stand for, so code written against them
// behaves the same on both platforms: data reads answer kErrorSuccess, kErrorFileNotFound for a
// missing value and kErrorMoreData (with the size needed) for a buffer that is too small.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vem::platform {

// Printer data value types, with their registry numbers.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;

// The driver registration of a printer (DRIVER_INFO_2/3).
struct DriverInfo {
    std::u16string name;         // "<vendor> <model>"
    std::u16string environment;  // "Windows x64", "Windows NT x86", ...
    std::u16string driverPath;   // full path of the rendering library
    std::u16string dataFile;     // full path of the device data file
    std::u16string configFile;   // full path of the interface library
    std::u16string helpFile;
    std::vector<std::u16string> dependentFiles;
    std::u16string defaultDataType;
};

// What PRINTER_INFO_2 tells about a printer.
struct PrinterInfo {
    std::u16string name;
    std::u16string portName;
    std::u16string driverName;
    std::u16string printProcessor;
    std::u16string dataType;
    uint32_t attributes = 0;
    std::vector<uint8_t> devmode;  // the printer's default settings record; empty when it has none
};

enum class PrinterAccess { Use, Administer };

class Printer {
  public:
    virtual ~Printer() = default;

    // GetPrinterDataW: copies the value into `buffer` when `size` is large enough; `*type` and
    // `*needed` are set whenever the value exists. Returns a Windows error code.
    virtual uint32_t getData(std::u16string_view valueName, uint32_t* type, void* buffer,
                             uint32_t size, uint32_t* needed) = 0;
    // SetPrinterDataW: replaces the whole value in one step.
    virtual uint32_t setData(std::u16string_view valueName, uint32_t type, const void* data,
                             uint32_t size) = 0;
    virtual uint32_t deleteData(std::u16string_view valueName) = 0;

    virtual std::optional<DriverInfo> driverInfo() = 0;
    virtual std::optional<PrinterInfo> printerInfo() = 0;

    // A raw document: StartDocPrinterW (returns the job id, 0 on failure), StartPagePrinter,
    // WritePrinter, EndPagePrinter, EndDocPrinter. The bytes reach the port at the end of the
    // document.
    virtual uint32_t startDoc(std::u16string_view documentName, std::u16string_view dataType) = 0;
    virtual bool startPage() = 0;
    virtual bool write(const void* data, uint32_t size, uint32_t* written) = 0;
    virtual bool endPage() = 0;
    virtual bool endDoc() = 0;

    // The handle the print system knows this printer by (a HANDLE on Windows).
    virtual void* handle() const = 0;
};

// OpenPrinterW; nothing when there is no such printer or access is refused.
std::unique_ptr<Printer> openPrinter(std::u16string_view name,
                                     PrinterAccess access = PrinterAccess::Use);

// Wraps a handle that the print system gave the driver; the handle stays open when the wrapper
// goes away.
std::unique_ptr<Printer> borrowPrinter(void* handle);

// A printer that forwards every call to `target`, which must outlive it and stays open when it
// goes away.
std::unique_ptr<Printer> forwardTo(Printer& target);

// Typed reads built on getData. Each succeeds only for a value of the expected type (and, for a
// DWORD, of exactly 4 bytes).
std::optional<uint32_t> readDword(Printer& printer, std::u16string_view valueName);
// A REG_BINARY value of at most maxBytes bytes (a larger one counts as unreadable).
inline constexpr uint32_t kMaxValueBytes = 1u << 20;
std::optional<std::vector<uint8_t>> readBinary(Printer& printer, std::u16string_view valueName,
                                               uint32_t maxBytes = kMaxValueBytes);
// A REG_SZ value read into a buffer of maxChars + 1 characters, as a fixed record field would
// be: a longer value is unreadable; the text ends at its first terminator.
std::optional<std::u16string> readString(Printer& printer, std::u16string_view valueName,
                                         std::size_t maxChars);

}  // namespace vem::platform
