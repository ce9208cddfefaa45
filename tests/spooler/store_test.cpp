/*
 * Checks the spooler's store of printers and their data through Store::open, run, transaction and
 * the snapshot calls, and through printers opened over it. Other programs are played by separate
 * SQLite connections to the same spool.db or by forked child processes. Each test starts from the
 * HostTest fixture's temporary root. A test that spoils or locks the database does it before the
 * store's next open or write, and the checks then read back both the returned codes and the
 * messages the store gives.
 */
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/install.h"
#include "spooler/store.h"
#include "tests/spooler/spooler_fixture.h"

namespace vem::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Adds only the path of the store's database file under the fixture's root, so tests can reach the
// file with SQLite connections of their own.
class StoreTest : public HostTest {
  protected:
    fs::path database() const { return temp_.root() / "spool.db"; }
};

TEST_F(StoreTest, AForeignOrNewerStoreIsAClearError) {
    // Each case spoils the database file in one way and names a part of the message the refusal
    // must contain.
    const struct {
        const char* what;
        void (*spoil)(const fs::path&);
        const char* message;
    } cases[] = {
        {"not a database", [](const fs::path& db) { writeFile(db, std::string(8192, 'x')); },
         "is damaged or not a print store"},
        {"written by a newer version",
         [](const fs::path& db) {
             // The database was removed just before, so this creates an otherwise empty database
             // whose only distinguishing mark is its user_version.
             sqlite3* raw = nullptr;
             sqlite3_open(db.c_str(), &raw);
             sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         },
         "newer version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the database and its WAL and shared-memory files, so each case spoils a fresh
        // file rather than what the case before it left.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(database().string() + suffix);
        c.spoil(database());
        host::Status status;
        EXPECT_FALSE(host::Store::open(temp_.root(), status));
        EXPECT_EQ(status.code(), kErrorInvalidData);
        EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
        // Clears the last error first, so the check below shows that openPrinter set
        // kErrorInvalidData itself rather than finding it left over.
        setLastError(0);
        EXPECT_FALSE(openPrinter(u"P"));
        EXPECT_EQ(lastError(), kErrorInvalidData);
        EXPECT_TRUE(enumPrinters().empty());
    }
}

TEST_F(StoreTest, ALockedStoreIsWaitedForABoundedTime) {
    addPrinter(u"P", u"LPT1:");
    // Set before the printer is opened, so that the refused write below gives up well inside the
    // 3-second bound checked after it.
    setenv("VEM_STORE_TIMEOUT_MS", "100", 1);
    auto printer = open(u"P");
    const uint32_t one = 1, two = 2;
    ASSERT_EQ(printer->setData(u"V", kRegDword, &one, 4), kErrorSuccess);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once in this other connection and keeps it until the
    // ROLLBACK, so the printer's next write has to wait for it and fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = Clock::now();
    EXPECT_EQ(printer->setData(u"V", kRegDword, &two, 4), host::kErrorBusy);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_NE(printer->lastFailure().message().find("busy"), std::string::npos);
    // Readers go on while another process writes.
    EXPECT_EQ(readDword(*printer, u"V"), 1u);

    // Once the other connection drops its lock, the same write that failed goes through.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(printer->setData(u"V", kRegDword, &two, 4), kErrorSuccess);
    EXPECT_EQ(readDword(*printer, u"V"), 2u);
    unsetenv("VEM_STORE_TIMEOUT_MS");
}

// Another process's write to the store, as it would make it.
void writeAside(const fs::path& database, const char* sql) {
    // A connection of its own, so the printer's store sees the change only as another process's
    // commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(other);
}

TEST_F(StoreTest, ASnapshotAnswersOneStateUntilItEndsOrThePrinterWrites) {
    addPrinter(u"P", u"LPT1:");
    auto printer = open(u"P");
    const uint32_t one = 1, three = 3;
    ASSERT_EQ(printer->setData(u"V", kRegDword, &one, 4), kErrorSuccess);
    const auto others = [&](const char* sql) { writeAside(database(), sql); };

    // The snapshot's state is fixed by its first read, as the checks below show.
    ASSERT_TRUE(printer->store().beginSnapshot().ok());
    // snapshot() is nonzero while a snapshot is open and 0 after endSnapshot or after the
    // printer's own write.
    EXPECT_NE(printer->store().snapshot(), 0u);
    EXPECT_EQ(readDword(*printer, u"V"), 1u);
    EXPECT_FALSE(readDword(*printer, u"W"));
    // Committed by another connection while the snapshot is open: V becomes 2, every printer gains
    // W as 7, and the port moves to COM1.
    others(
        "UPDATE printer_data SET bytes = x'02000000' WHERE name = 'V';"
        "INSERT INTO printer_data SELECT id, 'W', 4, x'07000000' FROM printers;"
        "UPDATE printers SET port = 'COM1';");
    // Names as the store compares them, without regard to case.
    EXPECT_EQ(readDword(*printer, u"v"), 1u);
    // The open snapshot still answers the state of its first read: no W, V still 1, and the old
    // port.
    EXPECT_FALSE(readDword(*printer, u"W"));
    EXPECT_EQ(printer->printerInfo()->portName, u"LPT1:");

    // Ending the snapshot lets the next reads see the other connection's commit.
    printer->store().endSnapshot();
    EXPECT_EQ(printer->store().snapshot(), 0u);
    EXPECT_EQ(readDword(*printer, u"V"), 2u);
    EXPECT_EQ(readDword(*printer, u"W"), 7u);
    EXPECT_EQ(printer->printerInfo()->portName, u"COM1");

    // The printer's own write ends the snapshot: what it wrote is read back, not what was kept.
    ASSERT_TRUE(printer->store().beginSnapshot().ok());
    EXPECT_EQ(readDword(*printer, u"V"), 2u);
    // The printer's own write ends the snapshot, which the zero returned by snapshot() afterwards
    // confirms.
    ASSERT_EQ(printer->setData(u"V", kRegDword, &three, 4), kErrorSuccess);
    EXPECT_EQ(printer->store().snapshot(), 0u);
    EXPECT_EQ(readDword(*printer, u"V"), 3u);
    // The state is the one of the snapshot's first read.
    ASSERT_TRUE(printer->store().beginSnapshot().ok());
    EXPECT_EQ(readDword(*printer, u"V"), 3u);
    // Removes the printer and all its data from outside, while the open snapshot still shows V as
    // 3.
    others("DELETE FROM printer_data; DELETE FROM printers;");
    EXPECT_EQ(readDword(*printer, u"V"), 3u);
    printer->store().endSnapshot();
    // After the snapshot ends, the printer is gone from the store, so reading fails and its handle
    // answers kErrorInvalidHandle.
    EXPECT_FALSE(readDword(*printer, u"V"));
    EXPECT_EQ(printer->getData(u"V", nullptr, nullptr, 0, nullptr), kErrorInvalidHandle);
}

TEST_F(StoreTest, KeptStatementsHoldNoLockAndRunAgainAfterFailingOrInsideThemselves) {
    addPrinter(u"P", u"LPT1:");
    addPrinter(u"Q", u"LPT2:");
    host::Status status;
    auto store = host::Store::open(temp_.root(), status);
    ASSERT_TRUE(store) << status.message();
    constexpr const char* kNames = "SELECT name FROM printers ORDER BY id";
    std::vector<std::string> pairs;
    // Runs the same SQL text again from inside its own row callback, and the inner run must not
    // disturb the rows the outer one is still walking.
    ASSERT_TRUE(store
                    ->run(kNames, {},
                          [&](const host::Row& outer) {
                              const std::string first = outer.text(0);
                              ASSERT_TRUE(store
                                              ->run(kNames, {},
                                                    [&](const host::Row& inner) {
                                                        pairs.push_back(first + inner.text(0));
                                                    })
                                              .ok());
                          })
                    .ok());
    // Two printers in id order, each outer row paired with every inner row, give four pairs.
    EXPECT_EQ(pairs, (std::vector<std::string>{"PP", "PQ", "QP", "QQ"}));

    constexpr const char* kAddPort = "INSERT INTO ports(name, target) VALUES(?, ?)";
    const auto addPort = [&](std::string_view name) {
        return store->transaction([&] {
            return store->run(kAddPort, {name, std::string_view("/dev/null")});
        });
    };
    ASSERT_TRUE(addPort("COM1").ok());
    // The second insert of COM1 fails and is reported as kErrorInvalidParameter; the COM2 insert
    // after it shows that the statement still runs once it has failed.
    EXPECT_EQ(addPort("COM1").code(), kErrorInvalidParameter);
    EXPECT_TRUE(addPort("COM2").ok());

    // Statements that ran and the ones that failed keep no read open: another process can
    // empty the log into the store.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &other), SQLITE_OK);
    // Starts at -1, so a callback that never ran also fails the check.
    int busy = -1;
    ASSERT_EQ(sqlite3_exec(
                  other, "PRAGMA wal_checkpoint(TRUNCATE)",
                  [](void* flag, int, char** values, char**) {
                      *static_cast<int*>(flag) = std::atoi(values[0]);
                      return 0;
                  },
                  &busy, nullptr),
              SQLITE_OK);
    // The checkpoint's first result column is 1 when a reader or writer blocked it, so 0 shows
    // that no kept statement holds a read open.
    EXPECT_EQ(busy, 0);
    sqlite3_close(other);
}

// Writers replace "FORMS" with values whose every byte tells who wrote it and when; readers in
// other processes must only ever see one whole value, and no writer's last value may be lost.
constexpr int kWriters = 3;
constexpr int kReaders = 2;
constexpr uint32_t kRounds = 40;
constexpr std::size_t kFormsBytes = 448;

// Byte i is writer * 64 + round + i modulo 256, so byte 0 alone tells writer and round: writer 1
// at round 5 starts at 69, then 70, 71 and so on. With 40 rounds, the writers start at 1..40,
// 65..104 and 129..168, which never meet.
std::vector<uint8_t> formsValue(int writer, uint32_t round) {
    std::vector<uint8_t> bytes(kFormsBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(writer * 64 + round + i);
    }
    return bytes;
}

// A whole value has the right length and each byte one more than the one before it, modulo 256. A
// value stitched from two writes starts differently on each side of the seam, so the step breaks
// there.
bool consistent(const std::vector<uint8_t>& bytes) {
    if (bytes.size() != kFormsBytes) return false;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (bytes[i] != static_cast<uint8_t>(bytes[0] + i)) return false;
    }
    return true;
}

// Runs in a forked child, and each failure has its own exit code from 10 to 12, which the parent
// reports.
int writerProcess(int writer) {
    auto printer = openPrinter(u"P");
    if (!printer) return 10;
    // One digit is enough while kWriters stays below 10: Last0, Last1, Last2.
    const std::u16string last = u"Last" + std::u16string(1, char16_t(u'0' + writer));
    for (uint32_t round = 1; round <= kRounds; ++round) {
        const auto forms = formsValue(writer, round);
        if (printer->setData(u"FORMS", kRegBinary, forms.data(), kFormsBytes) != 0) return 11;
        if (printer->setData(last, kRegDword, &round, 4) != 0) return 12;
    }
    return 0;
}

// FORMS may not exist yet, but once it does it must be whole on every read, and each writer's Last
// may only grow over the 200 reads.
int readerProcess() {
    auto printer = openPrinter(u"P");
    if (!printer) return 20;
    uint32_t seen[kWriters] = {};
    for (int i = 0; i < 200; ++i) {
        const auto forms = readBinary(*printer, u"FORMS");
        if (forms && !consistent(*forms)) return 21;
        for (int w = 0; w < kWriters; ++w) {
            const std::u16string last = u"Last" + std::u16string(1, char16_t(u'0' + w));
            // A writer that has not written yet reads as 0, which any later round exceeds.
            const uint32_t now = readDword(*printer, last).value_or(0);
            if (now < seen[w]) return 22;  // a committed round went back
            seen[w] = now;
        }
    }
    return 0;
}

TEST_F(StoreTest, ProcessesWritingAndReadingAtOnceSeeWholeValuesAndLoseNoWrite) {
    addPrinter(u"P", u"LPT1:");
    std::vector<pid_t> children;
    // Children 0..2 write and 3..4 read; _exit makes the role's result the child's exit code
    // without running the process's exit handlers.
    for (int p = 0; p < kWriters + kReaders; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(p < kWriters ? writerProcess(p) : readerProcess());
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10+ writer, 20+ reader failure";
    }
    auto printer = openPrinter(u"P");
    ASSERT_TRUE(printer);
    bool lastIsSomeonesLast = false;
    const auto forms = readBinary(*printer, u"FORMS");
    ASSERT_TRUE(forms);
    for (int w = 0; w < kWriters; ++w) {
        const std::u16string last = u"Last" + std::u16string(1, char16_t(u'0' + w));
        // All writers' last rounds are in the store, and FORMS must equal one writer's final
        // value, so a lost write or a torn last value fails here.
        EXPECT_EQ(readDword(*printer, last), kRounds);
        lastIsSomeonesLast |= *forms == formsValue(w, kRounds);
    }
    EXPECT_TRUE(lastIsSomeonesLast);
}

}  // namespace
}  // namespace vem::test
