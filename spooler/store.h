// The host print system's store: one SQLite database, <root>/spool.db, shared by every process
// that prints or administers printers on this machine.
//
// Every change runs in a write transaction, so a reader in another process sees a value whole or
// not at all, and a process that dies loses nothing it committed. A store held by another
// process is waited for, for a bounded time; a damaged one is reported, never trusted.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/errors.h"
#include "platform/status.h"

namespace vem::platform::host {

// Windows error codes the host print system reports besides those of platform/errors.h.
inline constexpr uint32_t kErrorBusy = 170;
inline constexpr uint32_t kErrorInvalidDatatype = 1804;
inline constexpr uint32_t kErrorInvalidEnvironment = 1805;
inline constexpr uint32_t kErrorInvalidPrinterState = 1906;
inline constexpr uint32_t kErrorNoStartDoc = 3003;
// ERROR_NOT_READY: the document is held, not delivered.
inline constexpr uint32_t kErrorJobHeld = 21;
// ERROR_NO_DATA: the document has pages but not a byte to send.
inline constexpr uint32_t kErrorNoData = 232;

// Every operation of the print system reports the one status type of the system. The text of a
// failure names the stage ("store", "port", "job", ...) and the detail tells what went wrong.
using Status = vem::Status;

// Names of printers, drivers, values and ports are data: any text of at most this many UTF-16
// characters, with no NUL. checkName says which rule a name breaks, naming `what` it is.
inline constexpr std::size_t kMaxNameChars = 1024;
Status checkName(std::u16string_view name, std::string_view what);

// A name given in UTF-8 (a command line) as the UTF-16 the store compares. Bytes that are not
// UTF-8 are refused rather than replaced, since two different names would otherwise become the
// same one; the name must also pass checkName.
Status nameFromUtf8(std::string_view text, std::string_view what, std::u16string& name);

// How long a busy store is waited for per attempt, in milliseconds; VEM_STORE_TIMEOUT_MS
// overrides it.
inline constexpr int kDefaultStoreTimeoutMs = 5000;
int storeTimeoutMs();

// A count of milliseconds from the environment variable `name`: its value when it is a whole
// number from 1 to 3600000, else `fallback`.
int millisecondsFromEnvironment(const char* name, int fallback);

// A statement parameter: nothing, a number, UTF-8 text or bytes.
using Param = std::variant<std::nullptr_t, int64_t, std::string_view, std::span<const uint8_t>>;

// One result row; valid only inside the callback that receives it.
class Row {
  public:
    explicit Row(sqlite3_stmt* statement) : statement_(statement) {}
    int64_t integer(int column) const;
    std::string text(int column) const;
    std::vector<uint8_t> blob(int column) const;
    bool isNull(int column) const;

  private:
    sqlite3_stmt* statement_;
};

// Whether opening a store may make one. Only installing a driver or adding a printer sets up a
// print system; everything else on a root without a store fails, so a mistyped root is reported
// instead of quietly becoming a new, empty print system.
enum class StoreOpening { Existing, CreateIfMissing };

class Store {
  public:
    // Opens <root>/spool.db; with CreateIfMissing the root folder and the store are made when
    // they are missing, otherwise a missing one fails with kErrorFileNotFound.
    static std::unique_ptr<Store> open(const std::filesystem::path& root, Status& status,
                                       StoreOpening opening = StoreOpening::Existing);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Runs one statement with its parameters bound in order; each result row goes to onRow.
    Status run(std::string_view sql, std::initializer_list<Param> params,
               const std::function<void(const Row&)>& onRow = {});
    // Rows changed by the last statement that changed any.
    int64_t changes() const;
    int64_t lastInsertId() const;

    // Runs `body` in a write transaction and commits it when body succeeds; a failure rolls it
    // back. A store kept busy by another process is retried a bounded number of times. A read
    // snapshot still open is ended first.
    Status transaction(const std::function<Status()>& body);

    // Reads from now on see one state of the store, taken at the first of them, and share one
    // read lock instead of taking one each, until endSnapshot or the next write transaction.
    // Writers of other processes go on meanwhile; the snapshot just does not see them.
    Status beginSnapshot();
    void endSnapshot();
    // Nonzero while a snapshot is open: a number no earlier snapshot of this store had, so what
    // was read under it may be kept until the number changes.
    uint64_t snapshot() const;

  private:
    struct CachedStatement {
        std::string sql;
        sqlite3_stmt* statement;
    };

    Store(sqlite3* db, std::filesystem::path root) : db_(db), root_(std::move(root)) {}
    Status prepareSchema();
    Status chooseSynchronous();
    Status failure(std::string_view stage) const;
    // The statement for `sql`, prepared at its first use and kept for the store's life; one of
    // the caller's own (`owned`, to be finalized) when the kept one is running already (a
    // statement run from another's row callback) or too many are kept. Nullptr when `sql`
    // cannot be prepared.
    sqlite3_stmt* statementFor(std::string_view sql, bool& owned);

    sqlite3* db_;
    std::filesystem::path root_;
    std::vector<CachedStatement> statements_;
    uint64_t snapshot_ = 0;
    bool snapshotOpen_ = false;
};

}  // namespace vem::platform::host
