// The host printer: opening it, its data values and its records.
#include "spooler/host_printer.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/text.h"
#include "spooler/driver_table.h"
#include "spooler/port_control.h"
#include "spooler/printer_table.h"

namespace vem::platform::host {

namespace {

// Only the length is checked, so an empty name passes, and so does one of exactly kMaxNameChars
// characters.
Status checkValueName(std::u16string_view name) {
    if (name.size() <= kMaxNameChars) return {};
    return Status::failure(
        kErrorInvalidParameter, __func__, "data",
        "the value name is longer than " + std::to_string(kMaxNameChars) + " characters");
}

}  // namespace

// The printer id is taken as given; openHostPrinter looks the printer up by name before it builds
// one, and the object owns its store from then on.
HostPrinter::HostPrinter(std::unique_ptr<Store> store, int64_t printerId)
    : store_(std::move(store)), printerId_(printerId) {}

// The handle is the address of the Printer part of this object; the const_cast is there only
// because the handle is a plain mutable pointer while this method is const.
void* HostPrinter::handle() const {
    return const_cast<Printer*>(static_cast<const Printer*>(this));
}

// Each failure goes three ways: kept in lastFailure_, set as the thread's last error, and traced.
// The code is returned so methods that return a code can end with `return fail(...)`.
uint32_t HostPrinter::fail(Status status) {
    lastFailure_ = std::move(status);
    setLastError(lastFailure_.code());
    traceAnsi(lastFailure_.message() + "\n");
    return lastFailure_.code();
}

// The same for methods that answer true or false, which makes `return s.ok() ||
// failed(std::move(s));` possible.
bool HostPrinter::failed(Status status) {
    fail(std::move(status));
    return false;
}

// Snapshot number 0 means no snapshot is open, and nothing is kept then. Any other number that
// differs from the one the reads were made under empties them first: reads made under snapshot 5
// are dropped on the first call under snapshot 6.
HostPrinter::SnapshotReads* HostPrinter::snapshotReads() {
    const uint64_t snapshot = store_->snapshot();
    if (snapshot == 0) return nullptr;
    if (reads_.snapshot != snapshot) reads_ = SnapshotReads{snapshot, {}, {}, {}, {}};
    return &reads_;
}

// The outer optional says whether the printer was read under this snapshot, and the inner one
// whether it exists. A deleted printer is therefore answered from memory too, while a failed read
// is not kept and is tried again.
Status HostPrinter::readPrinter(std::optional<PrinterRecord>& record) {
    SnapshotReads* reads = snapshotReads();
    if (reads && reads->printer) {
        record = *reads->printer;
        return {};
    }
    Status s = findPrinter(*store_, printerId_, record);
    if (s.ok() && reads) reads->printer = record;
    return s;
}

// Only one driver is kept, keyed by its name; reading a driver of another name replaces it.
Status HostPrinter::readDriver(std::u16string_view name, std::optional<DriverInfo>& driver) {
    SnapshotReads* reads = snapshotReads();
    if (reads && reads->driver && reads->driverName == name) {
        driver = *reads->driver;
        return {};
    }
    Status s = findDriver(*store_, name, driver);
    if (s.ok() && reads) {
        reads->driverName = name;
        reads->driver = driver;
    }
    return s;
}

Status HostPrinter::readValue(const std::string& name, std::optional<StoredValue>& value) {
    SnapshotReads* reads = snapshotReads();
    // Names are compared without regard to ASCII case, as the store compares them.
    std::string key = name;
    // The key is lowered for ASCII letters only, by adding 32, while the query below is given the
    // name as it came.
    for (char& c : key) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    if (reads) {
        if (const auto kept = reads->values.find(key); kept != reads->values.end()) {
            value = kept->second;
            return {};
        }
    }
    // The row callback runs only when a row matches, so without this reset a value left over from
    // the caller's variable would survive a miss.
    value.reset();
    Status s =
        store_->run("SELECT type, bytes FROM printer_data WHERE printer_id = ? AND name = ?",
                    {printerId_, name}, [&](const Row& row) {
                        value = StoredValue{static_cast<uint32_t>(row.integer(0)), row.blob(1)};
                    });
    // Absent values are kept too, so repeated asks for a missing name do not query the store
    // again.
    if (s.ok() && reads) reads->values.emplace(std::move(key), value);
    return s;
}

// A value or job that is not found may mean the printer itself was deleted since it was opened.
uint32_t HostPrinter::missingPrinterOr(uint32_t code) {
    // A read failure is reported as itself; otherwise the given code comes back untouched and is
    // not recorded as the last failure.
    std::optional<PrinterRecord> record;
    Status s = readPrinter(record);
    if (!s.ok()) return fail(std::move(s));
    if (!record)
        return fail(Status::failure(kErrorInvalidHandle, __func__, "printer", "it was deleted"));
    return code;
}

uint32_t HostPrinter::getData(std::u16string_view valueName, uint32_t* type, void* buffer,
                              uint32_t size, uint32_t* needed) {
    // Checks run in order: the name's length, then control values, which are asked of the printer
    // over its port, and only then the stored values.
    if (Status s = checkValueName(valueName); !s.ok()) return fail(std::move(s));
    if (isControlValue(valueName)) return askPrinter(valueName, type, buffer, size, needed);
    std::optional<StoredValue> value;
    if (Status s = readValue(toAnsi(valueName), value); !s.ok()) return fail(std::move(s));
    if (!value) return missingPrinterOr(kErrorFileNotFound);
    const auto bytes = static_cast<uint32_t>(value->bytes.size());
    if (type) *type = value->type;
    if (needed) *needed = bytes;
    // `needed` is already set, so the caller can try again with a bigger buffer. For example, a
    // 10-byte value asked with size 4 gives needed = 10, kErrorMoreData, and nothing copied.
    if (bytes > size) return kErrorMoreData;
    // A buffer is needed only when there are bytes to copy, so a zero-byte value succeeds with a
    // null buffer.
    if (bytes > 0 && !buffer) return kErrorInvalidParameter;
    if (bytes > 0) std::memcpy(buffer, value->bytes.data(), bytes);
    return kErrorSuccess;
}

// A control value is the printer's answer over its port; a printer that cannot be asked or does
// not answer reads like a missing value, as it does where no port component is installed.
uint32_t HostPrinter::askPrinter(std::u16string_view valueName, uint32_t* type, void* buffer,
                                 uint32_t size, uint32_t* needed) {
    // `size` is also passed as the reply limit given to askControlValue below.
    if (size > 0 && !buffer) return kErrorInvalidParameter;
    const auto info = printerInfo();
    PortTarget target;
    if (!info || !resolvePort(*store_, toAnsi(info->portName), target).ok()) {
        return missingPrinterOr(kErrorFileNotFound);
    }
    const auto reply = askControlValue(target, toAnsi(valueName), size, kControlReplyTimeoutMs);
    // A printer that does not answer reads as a missing value, without the deleted-printer check
    // and without recording a failure.
    if (!reply) return kErrorFileNotFound;
    if (type) *type = kRegBinary;
    if (needed) *needed = static_cast<uint32_t>(reply->size());
    std::memcpy(buffer, reply->data(), reply->size());
    return kErrorSuccess;
}

uint32_t HostPrinter::setData(std::u16string_view valueName, uint32_t type, const void* data,
                              uint32_t size) {
    if (Status s = checkValueName(valueName); !s.ok()) return fail(std::move(s));
    // Zero bytes with null data is a valid, empty value.
    if ((size > 0 && !data) || size > kMaxValueBytes) {
        return fail(
            Status::failure(kErrorInvalidParameter, __func__, "data",
                            "a value has 0 to " + std::to_string(kMaxValueBytes) + " bytes"));
    }
    const std::span bytes(static_cast<const uint8_t*>(data), size);
    const std::string name = toAnsi(valueName);
    // An existing value of the same name has both its type and its bytes replaced.
    Status s = store_->transaction([&] {
        return store_->run(
            "INSERT INTO printer_data(printer_id, name, type, bytes) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(printer_id, name) DO UPDATE SET type = excluded.type, "
            "bytes = excluded.bytes",
            {printerId_, name, int64_t{type}, bytes});
    });
    // The only constraint a value can break is the printer it belongs to being gone.
    if (s.code() == kErrorInvalidParameter) return missingPrinterOr(kErrorInvalidHandle);
    return s.ok() ? kErrorSuccess : fail(std::move(s));
}

uint32_t HostPrinter::deleteData(std::u16string_view valueName) {
    if (Status s = checkValueName(valueName); !s.ok()) return fail(std::move(s));
    const std::string name = toAnsi(valueName);
    bool found = false;
    Status s = store_->transaction([&] {
        Status d = store_->run("DELETE FROM printer_data WHERE printer_id = ? AND name = ?",
                               {printerId_, name});
        // The change count is read inside the transaction, right after the DELETE, so it counts
        // only that statement's rows.
        found = store_->changes() > 0;
        return d;
    });
    if (!s.ok()) return fail(std::move(s));
    // No row deleted means either that the value was absent or that the printer itself is gone;
    // missingPrinterOr tells the two apart.
    return found ? kErrorSuccess : missingPrinterOr(kErrorFileNotFound);
}

std::optional<PrinterInfo> HostPrinter::printerInfo() {
    std::optional<PrinterRecord> record;
    Status s = readPrinter(record);
    if (!s.ok()) fail(std::move(s));
    if (!record) {
        // A failed read has already been recorded, so only a successful read that finds no record
        // is reported as a deleted printer.
        if (s.ok())
            fail(Status::failure(kErrorInvalidHandle, __func__, "printer", "it was deleted"));
        return std::nullopt;
    }
    return std::move(record->info);
}

std::optional<DriverInfo> HostPrinter::driverInfo() {
    const auto printer = printerInfo();
    if (!printer) return std::nullopt;
    std::optional<DriverInfo> driver;
    Status s = readDriver(printer->driverName, driver);
    if (!s.ok()) fail(std::move(s));
    // A driver name that no registration matches is reported as an uninstalled driver, and nothing
    // is returned.
    if (s.ok() && !driver) {
        fail(Status::failure(kErrorUnknownPrinterDriver, __func__, "printer",
                             "its driver " + toAnsi(printer->driverName) + " is not installed"));
    }
    return driver;
}

std::unique_ptr<HostPrinter> openHostPrinter(const std::filesystem::path& root,
                                             std::u16string_view name, Status& status) {
    // The store is opened without a print system being created, since the default opening is
    // Existing.
    auto store = Store::open(root, status);
    if (!store) return nullptr;
    std::optional<PrinterRecord> record;
    status = findPrinter(*store, name, record);
    if (!status.ok()) return nullptr;
    if (!record) {
        status = Status::failure(kErrorInvalidPrinterName, __func__, "printer",
                                 "no printer " + toAnsi(name));
        return nullptr;
    }
    return std::make_unique<HostPrinter>(std::move(store), record->id);
}

}  // namespace vem::platform::host

namespace vem::platform {

// The store has one owner, the user whose root it is, so both kinds of access are granted.
std::unique_ptr<Printer> openPrinter(std::u16string_view name, PrinterAccess) {
    host::Status status;
    auto printer = host::openHostPrinter(hostRoot(), name, status);
    // On failure the reason reaches the caller only through the thread's last error and the trace.
    if (!printer) {
        setLastError(status.code());
        traceAnsi(status.message() + "\n");
    }
    return printer;
}

}  // namespace vem::platform
