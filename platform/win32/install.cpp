// Installation services over the Windows spooler.
#include <windows.h>
#include <winspool.h>

#include <vector>

#include "platform/install.h"
#include "platform/win32/wide.h"

namespace vem::platform {

namespace {

// An empty field reaches the spooler as null, which the API takes as its default (for example, the
// current environment).
wchar_t* orNull(std::wstring& s) {
    return s.empty() ? nullptr : s.data();
}

}  // namespace

std::optional<std::u16string> printerDriverDirectory(std::u16string_view environment) {
    std::wstring env = toWide(environment);
    // The size is passed in bytes through sizeof. A directory longer than the buffer makes the
    // call fail, and the result is then nothing.
    wchar_t buffer[MAX_PATH * 2] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, orNull(env), 1, reinterpret_cast<LPBYTE>(buffer),
                                    sizeof buffer, &needed)) {
        return std::nullopt;
    }
    return fromWide(buffer);
}

uint32_t addPrinterDriver(const DriverInfo& driver) {
    std::wstring name = toWide(driver.name), env = toWide(driver.environment),
                 path = toWide(driver.driverPath), data = toWide(driver.dataFile),
                 config = toWide(driver.configFile), help = toWide(driver.helpFile),
                 type = toWide(driver.defaultDataType);
    // The spooler wants a double-zero-terminated list: each name followed by a zero, then one more
    // zero. {"a","b"} becomes "a\0b\0\0".
    std::wstring dependent;
    for (const auto& f : driver.dependentFiles) {
        dependent += toWide(f);
        dependent.push_back(L'\0');
    }
    dependent.push_back(L'\0');
    // The record points into the local wide strings, so they must stay alive until
    // AddPrinterDriverW returns.
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = name.data();
    info.pEnvironment = orNull(env);
    info.pDriverPath = path.data();
    info.pDataFile = data.data();
    info.pConfigFile = config.data();
    info.pHelpFile = orNull(help);
    // An empty list is passed as null rather than as a list with only its final zero.
    info.pDependentFiles = driver.dependentFiles.empty() ? nullptr : dependent.data();
    info.pDefaultDataType = orNull(type);
    // The result is ERROR_SUCCESS or the system's error code, never a bool.
    if (AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) return ERROR_SUCCESS;
    return GetLastError();
}

std::vector<PrinterInfo> enumPrinters() {
    DWORD needed = 0, count = 0;
    // The first call only measures. A needed size of zero means no local printers, or a failure,
    // and both yield an empty list.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0) return {};
    std::vector<BYTE> block(needed);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, block.data(), needed, &needed, &count)) {
        return {};
    }
    std::vector<PrinterInfo> out;
    // The block holds count records followed by the strings they point to. fromWide copies each
    // string before the block is freed.
    const auto* list = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
    for (DWORD i = 0; i < count; ++i) {
        PrinterInfo p;
        p.name = fromWide(list[i].pPrinterName);
        p.portName = fromWide(list[i].pPortName);
        p.driverName = fromWide(list[i].pDriverName);
        p.printProcessor = fromWide(list[i].pPrintProcessor);
        p.dataType = fromWide(list[i].pDatatype);
        p.attributes = list[i].Attributes;
        out.push_back(std::move(p));
    }
    return out;
}

uint32_t addPrinter(const PrinterInfo& printer) {
    std::wstring name = toWide(printer.name), port = toWide(printer.portName),
                 driver = toWide(printer.driverName), processor = toWide(printer.printProcessor),
                 type = toWide(printer.dataType);
    // An empty print processor or data type is replaced by WinPrint or RAW before the printer is
    // added.
    if (processor.empty()) processor = L"WinPrint";
    if (type.empty()) type = L"RAW";
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    info.pPrintProcessor = processor.data();
    info.pDatatype = type.data();
    info.Attributes = printer.attributes;
    // The DEVMODE bytes are copied because the record takes a non-const pointer.
    std::vector<BYTE> devmode(printer.devmode);
    if (!devmode.empty()) info.pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (!h) return GetLastError();
    // The returned handle only proves that the printer was created, so it is closed at once.
    ClosePrinter(h);
    return ERROR_SUCCESS;
}

bool setDefaultPrinter(std::u16string_view name) {
    std::wstring w = toWide(name);
    return SetDefaultPrinterW(w.c_str()) != FALSE;
}

}  // namespace vem::platform
