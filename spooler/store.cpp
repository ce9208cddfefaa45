// The SQLite connection of the host print system: schema, statements and write transactions.
#include "spooler/store.h"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/text.h"
#include "spooler/private_path.h"

namespace vem::platform::host {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;
// Attempts of one write transaction against a store that stays busy; each waits up to
// storeTimeoutMs() inside SQLite before giving up.
constexpr int kTransactionAttempts = 3;
constexpr auto kRetryPause = std::chrono::milliseconds(20);
constexpr long kMaxTimeoutMs = 3600000;
// The statements a store keeps prepared: more than the print system's whole set, so only text
// made up at run time (none so far) goes past it.
constexpr std::size_t kMaxKeptStatements = 64;

// Names are compared the Windows way, without regard to case (SQLite folds ASCII letters).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS drivers(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL COLLATE NOCASE,
    environment TEXT NOT NULL COLLATE NOCASE,
    driver_file TEXT NOT NULL,
    data_file TEXT NOT NULL,
    config_file TEXT NOT NULL,
    help_file TEXT NOT NULL DEFAULT '',
    dependent_files BLOB NOT NULL DEFAULT x'',
    default_data_type TEXT NOT NULL DEFAULT '',
    UNIQUE(name, environment));
CREATE TABLE IF NOT EXISTS printers(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    driver TEXT NOT NULL,
    port TEXT NOT NULL,
    print_processor TEXT NOT NULL,
    data_type TEXT NOT NULL,
    attributes INTEGER NOT NULL DEFAULT 0,
    devmode BLOB,
    is_default INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS printer_data(
    printer_id INTEGER NOT NULL REFERENCES printers(id) ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL,
    bytes BLOB NOT NULL,
    PRIMARY KEY(printer_id, name));
CREATE TABLE IF NOT EXISTS jobs(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    printer_id INTEGER NOT NULL REFERENCES printers(id) ON DELETE CASCADE,
    document TEXT NOT NULL,
    data_type TEXT NOT NULL,
    size INTEGER NOT NULL DEFAULT 0,
    pages INTEGER NOT NULL DEFAULT 0,
    status TEXT NOT NULL,
    reason TEXT NOT NULL DEFAULT '',
    pid INTEGER NOT NULL,
    submitted INTEGER NOT NULL,
    finished INTEGER);
CREATE INDEX IF NOT EXISTS jobs_by_printer ON jobs(printer_id);
CREATE TABLE IF NOT EXISTS ports(
    name TEXT PRIMARY KEY COLLATE NOCASE,
    target TEXT NOT NULL);
)sql";

uint32_t codeFor(int sqliteCode) {
    switch (sqliteCode & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return kErrorBusy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return kErrorInvalidData;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_CANTOPEN:
            return kErrorAccessDenied;
        case SQLITE_NOMEM:
            return kErrorNotEnoughMemory;
        case SQLITE_CONSTRAINT:
            return kErrorInvalidParameter;
        default:
            return kErrorWriteFault;
    }
}

void bindAll(sqlite3_stmt* statement, std::initializer_list<Param> params) {
    int index = 1;
    for (const Param& p : params) {
        if (const auto* n = std::get_if<int64_t>(&p)) {
            sqlite3_bind_int64(statement, index, *n);
        } else if (const auto* t = std::get_if<std::string_view>(&p)) {
            // An empty view may have no data at all; it is still text, not NULL.
            sqlite3_bind_text64(statement, index, t->empty() ? "" : t->data(), t->size(),
                                SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* b = std::get_if<std::span<const uint8_t>>(&p)) {
            // A zero-length blob, not NULL, for an empty value.
            static const uint8_t kNoBytes = 0;
            sqlite3_bind_blob64(statement, index, b->empty() ? &kNoBytes : b->data(), b->size(),
                                SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, index);
        }
        ++index;
    }
}

}  // namespace

Status checkName(std::u16string_view name, std::string_view what) {
    if (name.empty()) {
        return Status::failure(kErrorInvalidParameter, "checkName", "name",
                               std::string(what) + " is empty");
    }
    if (name.size() > kMaxNameChars) {
        return Status::failure(
            kErrorInvalidParameter, "checkName", "name",
            std::string(what) + " is longer than " + std::to_string(kMaxNameChars) + " characters");
    }
    if (name.find(u'\0') != std::u16string_view::npos) {
        return Status::failure(kErrorInvalidParameter, "checkName", "name",
                               std::string(what) + " contains a NUL");
    }
    return {};
}

Status nameFromUtf8(std::string_view text, std::string_view what, std::u16string& name) {
    name = fromAnsi(text);
    // The conversion replaces what is not UTF-8, so only valid UTF-8 comes back the same.
    if (toAnsi(name) != text) {
        name.clear();
        return Status::failure(kErrorInvalidParameter, "nameFromUtf8", "name",
                               std::string(what) + " is not valid UTF-8");
    }
    return checkName(name, what);
}

int millisecondsFromEnvironment(const char* name, int fallback) {
    if (const char* text = std::getenv(name); text && *text) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        if (*end == '\0' && ms >= 1 && ms <= kMaxTimeoutMs) return static_cast<int>(ms);
    }
    return fallback;
}

int storeTimeoutMs() {
    return millisecondsFromEnvironment("VEM_STORE_TIMEOUT_MS", kDefaultStoreTimeoutMs);
}

int64_t Row::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string Row::text(int column) const {
    const auto* p = sqlite3_column_text(statement_, column);
    const int n = sqlite3_column_bytes(statement_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string();
}

std::vector<uint8_t> Row::blob(int column) const {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    const int n = sqlite3_column_bytes(statement_, column);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

bool Row::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::unique_ptr<Store> Store::open(const fs::path& root, Status& status, StoreOpening opening) {
    if (root.empty()) {
        status = Status::failure(kErrorFileNotFound, __func__, "store", hostRootProblem());
        return nullptr;
    }
    const fs::path file = root / "spool.db";
    const auto missing = [&](const fs::path& path) {
        std::error_code error;
        return opening == StoreOpening::Existing && !fs::exists(fs::symlink_status(path, error));
    };
    const auto noPrintSystem = [&] {
        status = Status::failure(kErrorFileNotFound, __func__, "store",
                                 "no print system at " + root.string() +
                                     ": install a driver first (vemspool install-driver)");
        return nullptr;
    };
    if (missing(root)) return noPrintSystem();
    if (!createDirectoriesNative(root)) {
        status = Status::failure(kErrorAccessDenied, __func__, "store",
                                 "cannot create the folder " + root.string());
        return nullptr;
    }
    if (status = checkPrivateFolder(root); !status.ok()) return nullptr;
    if (missing(file)) return noPrintSystem();
    // The store is made by us, for us alone; SQLite would make it readable by all and follow a
    // link planted in its place. An empty file is an empty database.
    if (File made = File::openNative(file, FileMode::CreateNew);
        !made.isOpen() && made.error() != kErrorFileExists) {
        status = Status::failure(made.error(), __func__, "store",
                                 "cannot create " + file.string() + ": " + made.errorText());
        return nullptr;
    }
    if (status = checkPrivateFile(file); !status.ok()) return nullptr;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX,
        nullptr);
    std::unique_ptr<Store> store(new Store(db, root));
    if (rc != SQLITE_OK) {
        status = store->failure("cannot open " + file.string());
        return nullptr;
    }
    sqlite3_busy_timeout(db, storeTimeoutMs());
    status = store->prepareSchema();
    if (!status.ok()) return nullptr;
    return store;
}

Store::~Store() {
    endSnapshot();
    for (const CachedStatement& kept : statements_) sqlite3_finalize(kept.statement);
    sqlite3_close_v2(db_);
}

Status Store::prepareSchema() {
    // The first statement reads the file: a damaged or foreign file shows up here.
    int64_t version = 0;
    Status s = run("PRAGMA user_version", {}, [&](const Row& r) { version = r.integer(0); });
    if (!s.ok()) return s;
    if (version > kSchemaVersion) {
        return Status::failure(kErrorInvalidData, __func__, "store",
                               "" + (root_ / "spool.db").string() +
                                   " was written by a newer version of the print system");
    }
    s = run("PRAGMA foreign_keys = ON", {});
    if (s.ok() && version != kSchemaVersion) {
        // Write-ahead logging lets readers go on while a writer commits; where the file system
        // cannot share its index the store keeps the rollback journal.
        s = run("PRAGMA journal_mode = WAL", {});
    }
    if (s.ok()) s = chooseSynchronous();
    if (!s.ok() || version == kSchemaVersion) return s;
    return transaction([this] {
        char* error = nullptr;
        if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
            sqlite3_free(error);
            return failure("cannot create the tables");
        }
        return run("PRAGMA user_version = " + std::to_string(kSchemaVersion), {});
    });
}

// With the write-ahead log a commit is whole after any crash without waiting for the disk, and
// the log reaches the disk at its checkpoints: a power cut loses at most the last changes, never
// the store. A job makes several commits, and waiting for the disk at each one cost more than
// the rest of a small job. The rollback journal is only safe with a wait at every commit.
Status Store::chooseSynchronous() {
    std::string mode;
    Status s = run("PRAGMA journal_mode", {}, [&](const Row& r) { mode = r.text(0); });
    if (!s.ok()) return s;
    return run(mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL", {});
}

Status Store::failure(std::string_view stage) const {
    const int code = sqlite3_errcode(db_);
    const std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    const std::string file = (root_ / "spool.db").string();
    switch (codeFor(code)) {
        case kErrorBusy:
            return Status::failure(
                kErrorBusy, __func__, "store",
                "" + file + " is busy: another process keeps it locked (" + detail + ")");
        case kErrorInvalidData:
            return Status::failure(kErrorInvalidData, __func__, "store",
                                   "" + file + " is damaged or not a print store (" + detail + ")");
        default:
            return Status::failure(codeFor(code), __func__, "store",
                                   "" + std::string(stage) + ": " + detail);
    }
}

sqlite3_stmt* Store::statementFor(std::string_view sql, bool& owned) {
    owned = false;
    for (const CachedStatement& kept : statements_) {
        if (kept.sql != sql) continue;
        if (!sqlite3_stmt_busy(kept.statement)) return kept.statement;
        owned = true;
        break;
    }
    owned = owned || statements_.size() >= kMaxKeptStatements;
    // Parsing a statement costs more than running most of ours: the ones kept are parsed once.
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                           owned ? 0 : SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (!owned) statements_.push_back({std::string(sql), statement});
    return statement;
}

Status Store::run(std::string_view sql, std::initializer_list<Param> params,
                  const std::function<void(const Row&)>& onRow) {
    bool owned = false;
    sqlite3_stmt* statement = statementFor(sql, owned);
    if (!statement) return failure("cannot prepare a statement");
    // However the statement ends (a row callback may throw), a kept one is reset so it holds no
    // lock, and its bindings cleared so it keeps none of the caller's bytes.
    struct Finish {
        sqlite3_stmt* statement;
        bool owned;
        ~Finish() {
            if (owned) {
                sqlite3_finalize(statement);
            } else {
                sqlite3_reset(statement);
                sqlite3_clear_bindings(statement);
            }
        }
    } finish{statement, owned};
    bindAll(statement, params);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (onRow) onRow(Row(statement));
    }
    return rc == SQLITE_DONE ? Status{} : failure("statement failed");
}

int64_t Store::changes() const {
    return sqlite3_changes(db_);
}
int64_t Store::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

Status Store::transaction(const std::function<Status()>& body) {
    endSnapshot();
    Status s;
    for (int attempt = 0; attempt < kTransactionAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kRetryPause);
        // IMMEDIATE takes the write lock at once, so two writers never deadlock halfway.
        s = run("BEGIN IMMEDIATE", {});
        if (s.code() == kErrorBusy) continue;
        if (!s.ok()) return s;
        s = body();
        if (s.ok()) s = run("COMMIT", {});
        if (s.ok()) return s;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (s.code() != kErrorBusy) return s;
    }
    return s;
}

Status Store::beginSnapshot() {
    if (snapshot() != 0) return {};
    endSnapshot();
    // Deferred: the read lock and the state seen are taken by the first read.
    if (Status s = run("BEGIN", {}); !s.ok()) return s;
    snapshotOpen_ = true;
    ++snapshot_;
    return {};
}

uint64_t Store::snapshot() const {
    // A failed read may have ended the transaction under us; reads then stand alone again.
    return snapshotOpen_ && !sqlite3_get_autocommit(db_) ? snapshot_ : 0;
}

void Store::endSnapshot() {
    if (!snapshotOpen_) return;
    snapshotOpen_ = false;
    // Nothing was written: ending it only lets go of the read lock.
    if (!sqlite3_get_autocommit(db_)) (void)run("ROLLBACK", {});
}

}  // namespace vem::platform::host
