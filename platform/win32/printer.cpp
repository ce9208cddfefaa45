// Printer access over the Windows spooler (winspool).
#include <windows.h>
#include <winspool.h>

#include <vector>

#include "platform/printer.h"
#include "platform/win32/wide.h"

namespace vem::platform {

namespace {

// Walks zero-terminated strings until an empty one: "a\0b\0\0" gives {"a","b"}. A null list gives
// an empty vector.
std::vector<std::u16string> splitMultiString(const wchar_t* list) {
    std::vector<std::u16string> out;
    for (const wchar_t* p = list; p && *p; p += wcslen(p) + 1) out.push_back(fromWide(p));
    return out;
}

// Calls a sizing Get*W function twice: once for the size, once into a buffer of that size.
template <typename Call>
std::vector<BYTE> queryBlock(Call call) {
    DWORD needed = 0;
    // The first call has no buffer and only reports the size; its failure is expected and ignored.
    call(nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<BYTE> block(needed);
    // Failure of the real call also yields an empty block, so callers treat an empty block as
    // failure.
    if (!call(block.data(), needed, &needed)) return {};
    return block;
}

// Wraps a spooler handle. owned_ decides whether the destructor closes it, and borrowed handles
// are left to whoever opened them.
class WinPrinter final : public Printer {
  public:
    WinPrinter(HANDLE handle, bool owned) : handle_(handle), owned_(owned) {}
    ~WinPrinter() override {
        if (owned_) ClosePrinter(handle_);
    }

    uint32_t getData(std::u16string_view valueName, uint32_t* type, void* buffer, uint32_t size,
                     uint32_t* needed) override {
        std::wstring name = toWide(valueName);
        DWORD t = 0;
        DWORD n = 0;
        const DWORD rc =
            GetPrinterDataW(handle_, name.data(), &t, static_cast<LPBYTE>(buffer), size, &n);
        if (type) *type = t;
        if (needed) *needed = n;
        return rc;
    }

    uint32_t setData(std::u16string_view valueName, uint32_t type, const void* data,
                     uint32_t size) override {
        std::wstring name = toWide(valueName);
        // The data is cast to non-const only because SetPrinterDataW takes a non-const pointer.
        return SetPrinterDataW(handle_, name.data(), type,
                               static_cast<LPBYTE>(const_cast<void*>(data)), size);
    }

    uint32_t deleteData(std::u16string_view valueName) override {
        std::wstring name = toWide(valueName);
        return DeletePrinterDataW(handle_, name.data());
    }

    std::optional<DriverInfo> driverInfo() override {
        auto block = queryBlock([this](BYTE* b, DWORD s, DWORD* n) {
            return GetPrinterDriverW(handle_, nullptr, 3, b, s, n) != FALSE;
        });
        if (block.empty()) return std::nullopt;
        // The level 3 record's strings point inside the block, so each one is copied before the
        // block goes away.
        const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(block.data());
        DriverInfo info;
        info.name = fromWide(d->pName);
        info.environment = fromWide(d->pEnvironment);
        info.driverPath = fromWide(d->pDriverPath);
        info.dataFile = fromWide(d->pDataFile);
        info.configFile = fromWide(d->pConfigFile);
        info.helpFile = fromWide(d->pHelpFile);
        info.dependentFiles = splitMultiString(d->pDependentFiles);
        info.defaultDataType = fromWide(d->pDefaultDataType);
        return info;
    }

    std::optional<PrinterInfo> printerInfo() override {
        auto block = queryBlock([this](BYTE* b, DWORD s, DWORD* n) {
            return GetPrinterW(handle_, 2, b, s, n) != FALSE;
        });
        if (block.empty()) return std::nullopt;
        const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
        PrinterInfo info;
        info.name = fromWide(p->pPrinterName);
        info.portName = fromWide(p->pPortName);
        info.driverName = fromWide(p->pDriverName);
        info.printProcessor = fromWide(p->pPrintProcessor);
        info.dataType = fromWide(p->pDatatype);
        info.attributes = p->Attributes;
        if (p->pDevMode) {
            const auto* dm = reinterpret_cast<const BYTE*>(p->pDevMode);
            // The full DEVMODE is its public part (dmSize) plus the driver's private bytes
            // (dmDriverExtra).
            const std::size_t size = std::size_t(p->pDevMode->dmSize) + p->pDevMode->dmDriverExtra;
            // The block holds the whole record; never read past it.
            const std::size_t available = block.data() + block.size() - dm;
            // Copies the smaller of the declared size and what is left in the block: a DEVMODE
            // claiming 220 + 100 = 320 bytes with only 300 left in the block yields 300 bytes.
            info.devmode.assign(dm, dm + std::min(size, available));
        }
        return info;
    }

    uint32_t startDoc(std::u16string_view documentName, std::u16string_view dataType) override {
        std::wstring doc = toWide(documentName);
        std::wstring type = toWide(dataType);
        // An empty data type is passed as null, which leaves the choice to the spooler.
        DOC_INFO_1W info{doc.data(), nullptr, type.empty() ? nullptr : type.data()};
        // StartDocPrinterW returns the job number, or 0 when it fails.
        return StartDocPrinterW(handle_, 1, reinterpret_cast<LPBYTE>(&info));
    }
    bool startPage() override { return StartPagePrinter(handle_) != FALSE; }
    bool write(const void* data, uint32_t size, uint32_t* written) override {
        DWORD n = 0;
        const BOOL ok = WritePrinter(handle_, const_cast<void*>(data), size, &n);
        // The count is reported even when the write fails, so the caller can see partial progress.
        if (written) *written = n;
        return ok != FALSE;
    }
    bool endPage() override { return EndPagePrinter(handle_) != FALSE; }
    bool endDoc() override { return EndDocPrinter(handle_) != FALSE; }
    void* handle() const override { return handle_; }

  private:
    HANDLE handle_;
    bool owned_;
};

}  // namespace

std::unique_ptr<Printer> openPrinter(std::u16string_view name, PrinterAccess access) {
    std::wstring w = toWide(name);
    // Administer asks for full printer rights, and any other access asks only for use.
    const ACCESS_MASK rights = access == PrinterAccess::Administer
                                   ? static_cast<ACCESS_MASK>(PRINTER_ALL_ACCESS)
                                   : static_cast<ACCESS_MASK>(PRINTER_ACCESS_USE);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, rights};
    HANDLE h = nullptr;
    // Failure to open yields null and never an object holding a bad handle.
    if (!OpenPrinterW(w.data(), &h, &defaults) || !h) return nullptr;
    return std::make_unique<WinPrinter>(h, true);
}

std::unique_ptr<Printer> borrowPrinter(void* handle) {
    if (!handle) return nullptr;
    // The wrapper never closes a borrowed handle, so the caller must keep it open for as long as
    // the wrapper is used.
    return std::make_unique<WinPrinter>(static_cast<HANDLE>(handle), false);
}

}  // namespace vem::platform
