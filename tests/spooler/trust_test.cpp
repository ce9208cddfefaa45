// What the print system trusts: its root, the driver folder, the libraries it loads and the file
// names its store holds. Another user must not be able to make it run their code or write
// through their links.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/errors.h"
#include "platform/text.h"
#include "spooler/driver_library.h"
#include "spooler/driver_table.h"
#include "spooler/job_table.h"
#include "spooler/private_path.h"
#include "tests/spooler/spooler_fixture.h"

namespace vem::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// Someone else's user id, for the cases only root can set up.
constexpr uid_t kOtherUser = 65534;

class TrustTest : public HostTest {
  protected:
    fs::path drivers() const { return temp_.root() / "drivers" / host::hostEnvironment().folder; }

    // The store's own connection would keep the old row; this is another process's write.
    void setStoredDriverFile(const char* column, const std::string& name) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((temp_.root() / "spool.db").c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("UPDATE drivers SET ") + column + " = '" + name + "'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

struct Spoil {
    const char* what;
    void (*apply)(const fs::path&);
    const char* reason;
    bool needsRoot;
};

const Spoil kSpoils[] = {
    {"writable by others",
     [](const fs::path& p) { fs::permissions(p, fs::perms::others_write, fs::perm_options::add); },
     "is writable by others", false},
    {"writable by its group",
     [](const fs::path& p) { fs::permissions(p, fs::perms::group_write, fs::perm_options::add); },
     "is writable by its group", false},
    {"someone else's",
     [](const fs::path& p) { ASSERT_EQ(::lchown(p.c_str(), kOtherUser, kOtherUser), 0); },
     "belongs to user 65534", true},
};

TEST_F(TrustTest, ARootOthersCouldChangeIsRefused) {
    for (const Spoil& spoil : kSpoils) {
        SCOPED_TRACE(spoil.what);
        if (spoil.needsRoot && ::geteuid() != 0) continue;
        const fs::path root = temp_.folder() / spoil.what;
        fs::create_directories(root);
        spoil.apply(root);
        host::Status status;
        EXPECT_FALSE(host::Store::open(root, status));
        EXPECT_EQ(status.code(), kErrorAccessDenied);
        EXPECT_NE(status.message().find(root.string() + " " + spoil.reason), std::string::npos)
            << status.message();
        EXPECT_FALSE(fs::exists(root / "spool.db"));
    }
    host::Status status;
    EXPECT_FALSE(host::Store::open({}, status));
    EXPECT_NE(status.message().find("VEM_ROOT"), std::string::npos) << status.message();
}

// A store row that names a file outside the driver folder is refused when read, whoever wrote it.
TEST_F(TrustTest, StoredDriverFileNamesMustBeBare) {
    addPrinter(u"P", u"LPT1:");
    for (const char* column : {"driver_file", "config_file", "data_file"}) {
        for (const std::string name :
             {"../../../evil/libevil.so", "/lib/libevil.so", "..", "a\\b.dll"}) {
            SCOPED_TRACE(std::string(column) + " " + name);
            setStoredDriverFile(column, name);
            auto printer = open(u"P");
            ASSERT_TRUE(printer);
            EXPECT_FALSE(printer->driverInfo());
            EXPECT_EQ(printer->lastFailure().code(), kErrorInvalidData);
            EXPECT_NE(printer->lastFailure().message().find("not a bare file name"),
                      std::string::npos)
                << printer->lastFailure().message();
        }
        setStoredDriverFile(column, column == std::string("driver_file")   ? "vemrend6.dll"
                                    : column == std::string("config_file") ? "vemrend6ui.dll"
                                                                           : "vemrend6.dat");
    }
    EXPECT_TRUE(open(u"P")->driverInfo());
}

// A library is loaded only from a folder and a file that nobody but the user (or root) can
// change; the stand-in file is no library, so a safe one gets as far as the loader.
TEST_F(TrustTest, AnUnsafeDriverLibraryIsNeverLoaded) {
    const fs::path registered = drivers() / "vemrend6.dll";
    const fs::path library = drivers() / "libvemrend6.so";
    writeFile(library, "not a library");
    host::Status status;
    EXPECT_FALSE(host::DriverModule::load(registered, "rendering library", status));
    EXPECT_NE(status.message().find("cannot load the rendering library"), std::string::npos)
        << status.message();
    for (const fs::path& target : {library, drivers()}) {
        for (const Spoil& spoil : kSpoils) {
            SCOPED_TRACE(target.string() + ": " + spoil.what);
            if (spoil.needsRoot && ::geteuid() != 0) continue;
            spoil.apply(target);
            EXPECT_FALSE(host::DriverModule::load(registered, "rendering library", status));
            EXPECT_EQ(status.code(), kErrorAccessDenied);
            EXPECT_NE(status.message().find(target.string() + " " + spoil.reason),
                      std::string::npos)
                << status.message();
            ASSERT_EQ(::lchown(target.c_str(), ::geteuid(), ::getegid()), 0);
            fs::permissions(target, fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
    }
    // A link in the driver folder is not the file it points to.
    writeFile(temp_.folder() / "elsewhere.so", "code");
    fs::remove(library);
    fs::create_symlink(temp_.folder() / "elsewhere.so", library);
    EXPECT_FALSE(host::DriverModule::load(registered, "rendering library", status));
    EXPECT_NE(status.message().find("is a symbolic link"), std::string::npos) << status.message();
}

// Job ids are never reused, so whatever has a job's spool file name is a leftover or planted.
TEST_F(TrustTest, APlantedSpoolLinkIsNeverWrittenThrough) {
    const fs::path victim = temp_.folder() / "victim";
    const fs::path out = temp_.folder() / "out.prn";
    writeFile(victim, "precious");
    addPrinter(u"P", fromAnsi(out.string()));
    fs::create_directories(host::spoolFile(temp_.root(), 1).parent_path());
    fs::create_symlink(victim, host::spoolFile(temp_.root(), 1));
    fs::create_symlink(victim, temp_.folder() / ".out.prn.vem-1.tmp");
    auto printer = open(u"P");
    ASSERT_EQ(print(*printer, "job bytes"), 1u) << printer->lastFailure().message();
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(readFile(out), "job bytes");
    struct stat st {};
    ASSERT_EQ(::lstat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::lstat(temp_.root().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::lstat((temp_.root() / "spool.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace vem::test
