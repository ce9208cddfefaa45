// A printer of the host print system, opened from the store: its data values, its records and
// its raw documents.
//
// The address of the object is the handle the host engine gives the driver (`handle()`), so a
// borrowed printer reaches this same object.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/printer.h"
#include "spooler/job_table.h"
#include "spooler/ports.h"
#include "spooler/printer_table.h"
#include "spooler/store.h"

namespace vem::platform::host {

// The longest document name a job keeps (in UTF-16 characters); longer ones are cut.
inline constexpr std::size_t kMaxDocumentChars = 1024;

// The longest refusal text asked of the driver's job check, in characters.
inline constexpr std::size_t kMaxRefusalChars = 1024;

// PRINTER_ATTRIBUTE_ENABLE_DEVQ ("hold mismatched documents"): a document is checked with the
// driver's DevQueryPrintEx before it is delivered, and held when the driver refuses it.
inline constexpr uint32_t kPrinterAttributeEnableDevq = 0x80;

class HostPrinter final : public Printer {
  public:
    HostPrinter(std::unique_ptr<Store> store, int64_t printerId);
    // A document still open is failed, its spool file kept.
    ~HostPrinter() override;

    uint32_t getData(std::u16string_view valueName, uint32_t* type, void* buffer, uint32_t size,
                     uint32_t* needed) override;
    uint32_t setData(std::u16string_view valueName, uint32_t type, const void* data,
                     uint32_t size) override;
    uint32_t deleteData(std::u16string_view valueName) override;
    std::optional<DriverInfo> driverInfo() override;
    std::optional<PrinterInfo> printerInfo() override;

    // A document is spooled to <root>/spool/<job id> and delivered to the port by endDoc, which
    // fails when the delivery fails. Only RAW documents are taken.
    uint32_t startDoc(std::u16string_view documentName, std::u16string_view dataType) override;
    bool startPage() override;
    bool write(const void* data, uint32_t size, uint32_t* written) override;
    bool endPage() override;
    bool endDoc() override;
    void* handle() const override;

    // The settings record the next documents are printed with (the job's DEVMODE of
    // StartDocPrinter); without one the job check takes the printer's default record.
    void setDocumentSettings(std::vector<uint8_t> record) { documentSettings_ = std::move(record); }

    // A held job is delivered after all (without a second check), or a held or failed job is
    // cancelled and its spool file deleted.
    Status releaseJob(int64_t jobId);
    Status cancelJob(int64_t jobId);
    // The kept spool file of a held or failed job, or of one cancelled during its delivery, is
    // delivered again, as releasing does.
    Status retryJob(int64_t jobId);

    // The outcome of the last call that failed, with its message; also set as the thread's
    // last error.
    const Status& lastFailure() const { return lastFailure_; }
    // While the store's snapshot is open (Store::beginSnapshot), the printer's record, its
    // driver's registration and its data values are read once and answered again from memory:
    // under one snapshot they cannot change. The start of a job asks for them many times over.
    Store& store() { return *store_; }
    int64_t id() const { return printerId_; }

  private:
    struct StoredValue {
        uint32_t type = kRegNone;
        std::vector<uint8_t> bytes;
    };
    // What was read under the snapshot numbered `snapshot`; nothing of it is kept past that.
    struct SnapshotReads {
        uint64_t snapshot = 0;
        std::optional<std::optional<PrinterRecord>> printer;
        std::u16string driverName;
        std::optional<std::optional<DriverInfo>> driver;
        std::map<std::string, std::optional<StoredValue>, std::less<>> values;
    };

    struct Document {
        int64_t jobId = 0;
        File spool;
        uint64_t size = 0;
        uint32_t pages = 0;
        Status broken;  // the first spooling failure; the document is not delivered then
    };

    // The snapshot's reads, emptied when the snapshot is not the one they were made under;
    // nullptr outside a snapshot.
    SnapshotReads* snapshotReads();
    Status readPrinter(std::optional<PrinterRecord>& record);
    Status readDriver(std::u16string_view name, std::optional<DriverInfo>& driver);
    Status readValue(const std::string& name, std::optional<StoredValue>& value);
    uint32_t fail(Status status);
    bool failed(Status status);
    uint32_t missingPrinterOr(uint32_t code);
    uint32_t askPrinter(std::u16string_view valueName, uint32_t* type, void* buffer, uint32_t size,
                        uint32_t* needed);
    // Where the printer's jobs go, as its port is set now.
    Status portTarget(PortTarget& target);
    Status deliverAndFinish(int64_t jobId, uint64_t size, uint32_t pages);
    // DevQueryPrintEx on a printer that holds mismatched documents: the driver's text in
    // `refusal` when the document must be held, else empty.
    Status checkDocument(std::string& refusal);
    Status heldOrFailedJob(int64_t jobId, bool heldOnly, JobRecord& job);
    void recordFailure(int64_t jobId, uint64_t size, uint32_t pages, const Status& reason);

    std::unique_ptr<Store> store_;
    int64_t printerId_;
    std::optional<Document> document_;
    std::vector<uint8_t> documentSettings_;
    SnapshotReads reads_;
    Status lastFailure_;
};

// Opens the printer of that name in the store under `root`; nothing, with the reason in
// `status`, when the store cannot be used or there is no such printer.
std::unique_ptr<HostPrinter> openHostPrinter(const std::filesystem::path& root,
                                             std::u16string_view name, Status& status);

}  // namespace vem::platform::host
