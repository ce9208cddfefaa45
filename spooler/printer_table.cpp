// Printer records in the store.
#include "spooler/printer_table.h"

#include <system_error>

#include "platform/text.h"
#include "spooler/driver_table.h"
#include "spooler/job_table.h"
#include "spooler/ports.h"

namespace vem::platform::host {

namespace {

// The text ends in a space so that a WHERE or ORDER BY clause can be appended. The column order is
// the one recordOf reads by index.
constexpr const char* kSelectPrinter =
    "SELECT id, name, port, driver, print_processor, data_type, attributes, devmode, is_default "
    "FROM printers ";

// A NULL devmode leaves info.devmode empty. Attributes are stored widened from uint32_t and
// narrowed back here, and any non-zero is_default counts as true.
PrinterRecord recordOf(const Row& row) {
    PrinterRecord r;
    r.id = row.integer(0);
    r.info.name = fromAnsi(row.text(1));
    r.info.portName = fromAnsi(row.text(2));
    r.info.driverName = fromAnsi(row.text(3));
    r.info.printProcessor = fromAnsi(row.text(4));
    r.info.dataType = fromAnsi(row.text(5));
    r.info.attributes = static_cast<uint32_t>(row.integer(6));
    if (!row.isNull(7)) r.info.devmode = row.blob(7);
    r.isDefault = row.integer(8) != 0;
    return r;
}

// record is cleared first, so a query matching nothing leaves it empty. Names are UNIQUE and ids
// are the primary key, so at most one row sets it.
Status findOne(Store& store, const std::string& where, Param key,
               std::optional<PrinterRecord>& record) {
    record.reset();
    return store.run(kSelectPrinter + where, {key},
                     [&](const Row& row) { record = recordOf(row); });
}

// Checks stop at the first failure, names before port syntax. The port is checked in its converted
// 8-bit form, the form that is stored and later resolved.
Status checkPrinter(const PrinterInfo& printer) {
    if (Status s = checkName(printer.name, "printer name"); !s.ok()) return s;
    if (Status s = checkName(printer.portName, "port name"); !s.ok()) return s;
    if (Status s = checkName(printer.driverName, "driver name"); !s.ok()) return s;
    if (Status s = checkPort(toAnsi(printer.portName)); !s.ok()) return s;
    if (printer.devmode.size() > kMaxDevmodeBytes) {
        return Status::failure(kErrorInvalidParameter, __func__, "printer",
                               "the default settings record is larger than " +
                                   std::to_string(kMaxDevmodeBytes) + " bytes");
    }
    return {};
}

}  // namespace

Status insertPrinter(Store& store, const PrinterInfo& printer) {
    if (Status s = checkPrinter(printer); !s.ok()) return s;
    std::optional<DriverInfo> driver;
    // The driver must be registered before the printer row is written; the row keeps only the
    // driver's name.
    if (Status s = findDriver(store, printer.driverName, driver); !s.ok()) return s;
    if (!driver) {
        return Status::failure(kErrorUnknownPrinterDriver, __func__, "printer",
                               "no driver " + toAnsi(printer.driverName) + " is installed");
    }
    const std::string name = toAnsi(printer.name);
    const std::string port = toAnsi(printer.portName);
    const std::string processor =
        printer.printProcessor.empty() ? "winprint" : toAnsi(printer.printProcessor);
    const std::string dataType = printer.dataType.empty() ? "RAW" : toAnsi(printer.dataType);
    // An empty settings record is stored as NULL, which recordOf reads back as empty.
    const Param devmode =
        printer.devmode.empty() ? Param(nullptr) : Param(std::span(printer.devmode));
    // BEGIN IMMEDIATE holds the write lock across the check and the insert, so no other writer can
    // add the same name in between. The explicit check reports kErrorPrinterAlreadyExists, where
    // the UNIQUE constraint would surface as kErrorInvalidParameter. The body reruns after a busy
    // failure and checks again each time.
    return store.transaction([&]() -> Status {
        std::optional<PrinterRecord> existing;
        if (Status s = findPrinter(store, printer.name, existing); !s.ok()) return s;
        if (existing) {
            return Status::failure(kErrorPrinterAlreadyExists, "insertPrinter", "printer",
                                   "" + name + " exists already");
        }
        return store.run(
            "INSERT INTO printers(name, driver, port, print_processor, data_type, attributes, "
            "devmode) VALUES(?, ?, ?, ?, ?, ?, ?)",
            {name, toAnsi(printer.driverName), port, processor, dataType,
             int64_t{printer.attributes}, devmode});
    });
}

// The NOCASE column makes "Laser" find a printer stored as "laser".
Status findPrinter(Store& store, std::u16string_view name, std::optional<PrinterRecord>& record) {
    return findOne(store, "WHERE name = ?", toAnsi(name), record);
}

Status findPrinter(Store& store, int64_t id, std::optional<PrinterRecord>& record) {
    return findOne(store, "WHERE id = ?", id, record);
}

Status listPrinters(Store& store, std::vector<PrinterRecord>& printers) {
    printers.clear();
    return store.run(std::string(kSelectPrinter) + "ORDER BY id", {},
                     [&](const Row& row) { printers.push_back(recordOf(row)); });
}

Status removePrinter(Store& store, std::u16string_view name) {
    // jobs is cleared at the start of the body because the transaction may run the body again
    // after a busy failure; otherwise ids would repeat.
    std::vector<int64_t> jobs;
    Status s = store.transaction([&]() -> Status {
        std::optional<PrinterRecord> printer;
        if (Status f = findPrinter(store, name, printer); !f.ok()) return f;
        if (!printer) {
            return Status::failure(kErrorInvalidPrinterName, "removePrinter", "printer",
                                   "no printer " + toAnsi(name));
        }
        jobs.clear();
        // The job ids are read before the delete, since the cascade removes the rows that name the
        // spool files.
        Status q = store.run("SELECT id FROM jobs WHERE printer_id = ?", {printer->id},
                             [&](const Row& row) { jobs.push_back(row.integer(0)); });
        if (!q.ok()) return q;
        // Its data and jobs go with it (the tables cascade).
        return store.run("DELETE FROM printers WHERE id = ?", {printer->id});
    });
    if (!s.ok()) return s;
    // Spool files are removed only after the commit succeeded, so a failed removal keeps them. A
    // file that is already gone is ignored through the error_code.
    for (int64_t job : jobs) {
        std::error_code ec;
        std::filesystem::remove(spoolFile(store.root(), job), ec);
    }
    return s;
}

Status changePrinterAttributes(Store& store, std::u16string_view name, uint32_t set,
                               uint32_t clear) {
    const std::string key = toAnsi(name);
    return store.transaction([&]() -> Status {
        // Clear is applied before set, so a bit named in both ends up set. For example, attributes
        // 0b0110 with clear 0b0010 and set 0b0001 give 0b0101.
        Status s =
            store.run("UPDATE printers SET attributes = (attributes & ~?) | ? WHERE name = ?",
                      {int64_t{clear}, int64_t{set}, key});
        // changes() counts matched rows even when the value stays the same, so zero means there is
        // no printer of that name.
        if (s.ok() && store.changes() == 0) {
            s = Status::failure(kErrorInvalidPrinterName, "changePrinterAttributes", "printer",
                                "no printer " + key);
        }
        return s;
    });
}

Status storeDefaultSettings(Store& store, int64_t printerId, std::span<const uint8_t> record) {
    // An empty record is refused here, whereas insertPrinter stores an empty record as NULL.
    if (record.empty() || record.size() > kMaxDevmodeBytes) {
        return Status::failure(
            kErrorInvalidParameter, "storeDefaultSettings", "printer",
            "a default settings record has 1 to " + std::to_string(kMaxDevmodeBytes) + " bytes");
    }
    return store.transaction([&]() -> Status {
        Status s = store.run("UPDATE printers SET devmode = ? WHERE id = ?", {record, printerId});
        // Zero changed rows means no printer has this id any more.
        if (s.ok() && store.changes() == 0) {
            s = Status::failure(kErrorInvalidHandle, "storeDefaultSettings", "printer",
                                "the printer was deleted");
        }
        return s;
    });
}

Status makeDefaultPrinter(Store& store, std::u16string_view name) {
    const std::string key = toAnsi(name);
    return store.transaction([&]() -> Status {
        // The comparison yields 1 for the named printer and 0 for every other, which clears any
        // previous default in the same statement.
        Status s = store.run("UPDATE printers SET is_default = (name = ?)", {key});
        if (!s.ok()) return s;
        int64_t defaults = 0;
        s = store.run("SELECT count(*) FROM printers WHERE is_default", {},
                      [&](const Row& row) { defaults = row.integer(0); });
        // When no name matched, every row was set to 0. Failing here rolls the transaction back,
        // so the previous default stays.
        if (s.ok() && defaults == 0) {
            s = Status::failure(kErrorInvalidPrinterName, "makeDefaultPrinter", "printer",
                                "no printer " + key);
        }
        return s;
    });
}

}  // namespace vem::platform::host
