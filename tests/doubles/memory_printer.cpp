/*
 * Implements an in-memory platform::Printer: a name-keyed value map answers get, set and delete
 * with spooler status codes, and an open document collects the raw bytes written between startDoc
 * and endDoc. The put hooks fill the map directly and skip the readOnly and refusedValues checks.
 * Public fields shape writes (budget, keeping) and record them (call count, sizes, totals).
 */
#include "tests/doubles/memory_printer.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace vem::test {

std::unique_ptr<platform::Printer> MemoryPrinter::borrow() {
    return platform::forwardTo(*this);
}

void MemoryPrinter::put(std::u16string_view name, uint32_t type, std::vector<uint8_t> bytes) {
    values_[std::u16string(name)] = Value{type, std::move(bytes)};
}

void MemoryPrinter::putDword(std::u16string_view name, uint32_t value) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    put(name, platform::kRegDword, std::move(bytes));
}

void MemoryPrinter::putString(std::u16string_view name, std::u16string_view text) {
    // The zero-filled vector supplies the terminator: "ab" becomes 6 bytes, two UTF-16 units and a
    // zero unit.
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    put(name, platform::kRegSz, std::move(bytes));
}

const MemoryPrinter::Value* MemoryPrinter::find(std::u16string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

uint32_t MemoryPrinter::getData(std::u16string_view valueName, uint32_t* type, void* buffer,
                                uint32_t size, uint32_t* needed) {
    const Value* v = find(valueName);
    if (!v) return platform::kErrorFileNotFound;
    if (type) *type = v->type;
    // needed is set before the size check, so a caller with a short buffer learns the size along
    // with kErrorMoreData, and the buffer is left untouched.
    if (needed) *needed = static_cast<uint32_t>(v->bytes.size());
    if (v->bytes.size() > size) return platform::kErrorMoreData;
    if (!v->bytes.empty()) std::memcpy(buffer, v->bytes.data(), v->bytes.size());
    return platform::kErrorSuccess;
}

uint32_t MemoryPrinter::setData(std::u16string_view valueName, uint32_t type, const void* data,
                                uint32_t size) {
    // Only setData checks refusedValues; deleteData checks readOnly alone.
    if (readOnly || refusedValues.contains(valueName)) return platform::kErrorAccessDenied;
    const auto* p = static_cast<const uint8_t*>(data);
    put(valueName, type, std::vector<uint8_t>(p, p + size));
    return platform::kErrorSuccess;
}

uint32_t MemoryPrinter::deleteData(std::u16string_view valueName) {
    if (readOnly) return platform::kErrorAccessDenied;
    auto it = values_.find(valueName);
    if (it == values_.end()) return platform::kErrorFileNotFound;
    values_.erase(it);
    return platform::kErrorSuccess;
}

uint32_t MemoryPrinter::startDoc(std::u16string_view, std::u16string_view) {
    // A second startDoc while a document is open returns 0 and adds no document; otherwise job ids
    // count up from nextJobId.
    if (inDocument_) return 0;
    inDocument_ = true;
    documents.emplace_back();
    return nextJobId++;
}

bool MemoryPrinter::write(const void* data, uint32_t size, uint32_t* written) {
    ++writeCalls;
    // Counted before the open-document check, so writes outside a document are counted and still
    // fail.
    if (keepWrites) writeSizes.push_back(size);
    if (written) *written = 0;
    if (!inDocument_) return false;
    uint32_t n = size;
    // With a budget of 10, a 25-byte write takes 10 and leaves 0; the next 25-byte write takes 0
    // and returns false.
    if (writeBudget) n = static_cast<uint32_t>(std::min<uint64_t>(size, *writeBudget));
    const auto* p = static_cast<const uint8_t*>(data);
    if (keepWrites) documents.back().insert(documents.back().end(), p, p + n);
    bytesWritten += n;
    if (writeBudget) *writeBudget -= n;
    if (written) *written = n;
    return n == size || n > 0;  // a short write reports success with fewer bytes, as a port may
}

bool MemoryPrinter::endDoc() {
    // Reports whether a document was open, so a repeated endDoc returns false.
    const bool was = inDocument_;
    inDocument_ = false;
    return was;
}

MemoryPrinter modelPrinter(std::u16string_view name, std::u16string_view dataFile,
                           std::u16string_view driverPath) {
    MemoryPrinter printer;
    printer.readOnly = true;
    platform::DriverInfo driver;
    driver.name = u"Kalto KTL-PR100";
    driver.dataFile = dataFile;
    driver.driverPath = driverPath;
    printer.driver = driver;
    platform::PrinterInfo info;
    info.name = name;
    printer.info = info;
    return printer;
}

MemoryPrinter droppingPrinter() {
    MemoryPrinter printer;
    printer.readOnly = true;
    printer.keepWrites = false;
    // Leaves one empty entry in documents and nextJobId at 2; later writes only add to
    // bytesWritten.
    printer.startDoc(u"dropped", u"RAW");
    return printer;
}

}  // namespace vem::test
