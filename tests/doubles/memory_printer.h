// An in-memory printer with the spooler's printer data semantics, for tests, benchmarks and fuzz
// targets that need a printer without a print system. Raw documents are collected in `documents`
// (or only counted, for jobs too large to keep).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace vem::test {

class MemoryPrinter final : public platform::Printer {
  public:
    struct Value {
        uint32_t type = platform::kRegNone;
        std::vector<uint8_t> bytes;
    };

    // Test hooks.
    void put(std::u16string_view name, uint32_t type, std::vector<uint8_t> bytes);
    void putDword(std::u16string_view name, uint32_t value);
    void putString(std::u16string_view name, std::u16string_view text);  // with terminator
    const Value* find(std::u16string_view name) const;

    uint32_t getData(std::u16string_view valueName, uint32_t* type, void* buffer, uint32_t size,
                     uint32_t* needed) override;
    uint32_t setData(std::u16string_view valueName, uint32_t type, const void* data,
                     uint32_t size) override;
    uint32_t deleteData(std::u16string_view valueName) override;
    std::optional<platform::DriverInfo> driverInfo() override { return driver; }
    std::optional<platform::PrinterInfo> printerInfo() override { return info; }
    uint32_t startDoc(std::u16string_view documentName, std::u16string_view dataType) override;
    bool startPage() override { return inDocument_; }
    bool write(const void* data, uint32_t size, uint32_t* written) override;
    bool endPage() override { return inDocument_; }
    bool endDoc() override;
    void* handle() const override { return const_cast<MemoryPrinter*>(this); }

    // A second Printer that forwards to this one and leaves it alone when it goes away, as a
    // printer borrowed from the print system does.
    std::unique_ptr<platform::Printer> borrow();

    std::optional<platform::DriverInfo> driver;
    std::optional<platform::PrinterInfo> info;
    std::vector<std::vector<uint8_t>> documents;
    // When set, WritePrinter accepts at most this many more bytes, then fails.
    std::optional<uint64_t> writeBudget;
    // SetPrinterData and DeletePrinterData answer kErrorAccessDenied, as for a user who may only
    // print; refusedValues are refused that way one by one.
    bool readOnly = false;
    std::set<std::u16string, std::less<>> refusedValues;
    // When false, accepted bytes are only counted, not kept in `documents`.
    bool keepWrites = true;
    uint32_t writeCalls = 0;
    // The size of every WritePrinter call, in order, while writes are kept.
    std::vector<uint32_t> writeSizes;
    uint64_t bytesWritten = 0;
    uint32_t nextJobId = 1;

  private:
    std::map<std::u16string, Value, std::less<>> values_;
    bool inDocument_ = false;
};

// A read-only printer of the model "Kalto KTL-PR100" named `name`, with no stored values, whose
// driver registration names the given device data file and rendering library.
MemoryPrinter modelPrinter(std::u16string_view name, std::u16string_view dataFile,
                           std::u16string_view driverPath = {});

// A read-only printer with a raw document open whose spooler counts the bytes and keeps none, for
// jobs measured rather than checked.
MemoryPrinter droppingPrinter();

}  // namespace vem::test
