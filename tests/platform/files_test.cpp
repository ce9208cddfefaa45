/*
 * Checks the platform file layer against real temporary folders. It covers the open modes and
 * their error codes, the size cap of readWholeFile, and that created files and folders are private
 * and never follow a planted link. It also covers how the host root is chosen from the environment
 * and how drive-letter paths map under that root. Each fixture test gets its own folder, named
 * from the run's random seed and the test name, and emptied before and after the test.
 */
#include "platform/files.h"

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vem::platform {
namespace {

namespace fs = std::filesystem;

class PlatformFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The seed and the test name keep folders of different tests and runs apart; remove_all
        // first clears leftovers from a run that died before TearDown.
        dir_ = fs::temp_directory_path() /
               ("vem-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PlatformFiles, WriteReplaceThenReadBack) {
    const fs::path p = dir_ / "a.prt";
    {
        File f = File::openNative(p, FileMode::WriteReplace);
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.write("first run", 9));
    }
    {
        // WriteReplace truncates: the second run's two bytes must leave exactly "xy", not "xy"
        // followed by the rest of "first run".
        File f = File::openNative(p, FileMode::WriteReplace);
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.write("xy", 2));
    }
    auto bytes = readWholeFile(p, 100);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "xy");
    // The file now holds two bytes, so a cap of 1 refuses it where the cap of 100 above let it
    // through.
    EXPECT_FALSE(readWholeFile(p, 1).has_value());  // larger than allowed
}

TEST_F(PlatformFiles, CreateNewRefusesAnExistingName) {
    const fs::path p = dir_ / "page.dat";
    File first = File::openNative(p, FileMode::CreateNew);
    ASSERT_TRUE(first.isOpen());
    // The first handle is still open, and the name alone is enough to refuse; a Read of a missing
    // name gets the separate not-found code.
    File second = File::openNative(p, FileMode::CreateNew);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.error(), kErrorFileExists);
    File missing = File::openNative(dir_ / "none", FileMode::Read);
    EXPECT_EQ(missing.error(), kErrorFileNotFound);
}

#ifndef _WIN32
// lstat reports a link as itself, which lets the S_ISREG check below tell a regular file put in
// place of the link from a write through it.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode;
}

// A link planted under the name of a file we create must never carry our bytes elsewhere, and
// what we create is ours alone whatever the umask.
TEST_F(PlatformFiles, NewFilesNeverFollowLinksAndAreTheOwnersAlone) {
    const fs::path victim = dir_ / "victim";
    const fs::path dangling = dir_ / "not-yet";
    {
        File f = File::openNative(victim, FileMode::CreateNew);
        ASSERT_TRUE(f.isOpen());
        ASSERT_TRUE(f.write("keep", 4));
    }
    // umask(0) returns the process mask so it can be put back at the end. The loop runs with no
    // mask and with 0277, so the 0600 and 0700 modes expected under both cannot come from the
    // umask.
    const mode_t oldMask = ::umask(0);
    for (mode_t mask : {mode_t(0), mode_t(0277)}) {
        ::umask(mask);
        SCOPED_TRACE(mask);
        // spool points at an existing file and page.dat at a name not yet created; each pass
        // removes them at its end, so they are made fresh each time.
        fs::create_symlink(victim, dir_ / "spool");
        fs::create_symlink(dangling, dir_ / "page.dat");
        File replaced = File::openNative(dir_ / "spool", FileMode::WriteReplace);
        ASSERT_TRUE(replaced.isOpen());
        EXPECT_TRUE(replaced.write("job", 3));
        // A dangling link already counts as an existing name for CreateNew, and its target must
        // not be created through it.
        File fresh = File::openNative(dir_ / "page.dat", FileMode::CreateNew);
        EXPECT_FALSE(fresh.isOpen());
        EXPECT_EQ(fresh.error(), kErrorFileExists);
        EXPECT_FALSE(fs::exists(dangling));
        EXPECT_TRUE(S_ISREG(modeOf(dir_ / "spool")));
        // The 07777 mask keeps permission and special bits only; the file at spool must be owner
        // read-write and nothing more.
        EXPECT_EQ(modeOf(dir_ / "spool") & 07777, 0600u);
        ASSERT_TRUE(createDirectoriesNative(dir_ / "a" / "b"));
        EXPECT_EQ(modeOf(dir_ / "a") & 07777, 0700u);
        EXPECT_EQ(modeOf(dir_ / "a" / "b") & 07777, 0700u);
        fs::remove_all(dir_ / "a");
        fs::remove(dir_ / "spool");
        fs::remove(dir_ / "page.dat");
    }
    ::umask(oldMask);
    // victim still holds "keep" after both passes, so no WriteReplace through spool reached it.
    auto kept = readWholeFile(victim, 100);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "keep");
}

// Without HOME the root is the user's home from the password database, never a shared folder
// where another user could have planted a store.
TEST_F(PlatformFiles, WithoutHomeTheRootIsNeverShared) {
    // The three variables are saved and unset, then restored or left unset at the end as they
    // were, so later tests see the environment unchanged.
    const char* saved[] = {"HOME", "XDG_DATA_HOME", "VEM_ROOT"};
    std::string values[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(saved[i]);
        had[i] = v != nullptr;
        if (v) values[i] = v;
        unsetenv(saved[i]);
    }
    const fs::path root = hostRoot();
    EXPECT_FALSE(root.string().starts_with("/tmp")) << root;
    // With no usable home, an empty root must come with a problem text that names VEM_ROOT.
    if (root.empty()) {
        EXPECT_NE(hostRootProblem().find("VEM_ROOT"), std::string::npos);
    } else {
        EXPECT_EQ(root.filename(), "vem");
    }
    // With only HOME set, the root is HOME followed by .local/share/vem.
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(hostRoot(), fs::path("/home/someone/.local/share/vem"));
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(saved[i], values[i].c_str(), 1);
        else
            unsetenv(saved[i]);
    }
}

// A drive-letter folder is joined with a backslash and any other with a slash, and no second
// separator is added when the folder already ends in one.
TEST(PathJoin, TheSeparatorFollowsTheKindOfPath) {
    const struct {
        std::u16string_view folder;
        std::u16string_view joined;
    } cases[] = {
        {u"/x/caplog", u"/x/caplog/receipt.prt"},
        {u"/x/caplog/", u"/x/caplog/receipt.prt"},
        {u"c:\\logs", u"c:\\logs\\receipt.prt"},
        {u"C:\\logs\\", u"C:\\logs\\receipt.prt"},
    };
    for (const auto& c : cases) EXPECT_EQ(joinPath(c.folder, u"receipt.prt"), c.joined);
}

TEST_F(PlatformFiles, DriveLetterPathsLieUnderTheHostRoot) {
    // VEM_ROOT points the host root at this test's folder, so drive paths land inside it; it is
    // unset at the end.
    setenv("VEM_ROOT", dir_.c_str(), 1);
    // The drive letter becomes a lowercase folder under the root, whatever its case in the input.
    EXPECT_EQ(nativePath(u"c:\\1\\origin.bmp"), dir_ / "c" / "1" / "origin.bmp");
    EXPECT_EQ(nativePath(u"C:\\prtmonlog"), dir_ / "c" / "prtmonlog");
    // The .. parts are dropped rather than followed, so the path stays under root/c instead of
    // climbing out of it.
    EXPECT_EQ(nativePath(u"c:\\..\\..\\etc\\passwd"), dir_ / "c" / "etc" / "passwd");
    // A path without a drive letter comes back as the same native path.
    EXPECT_EQ(nativePath(u"/var/log/x"), fs::path("/var/log/x"));
    // The test folder starts empty, so c:\1 is absent, and createDirectories must then build both
    // levels of c:\logs\deep.
    EXPECT_FALSE(pathExists(u"c:\\1"));
    EXPECT_TRUE(createDirectories(u"c:\\logs\\deep"));
    EXPECT_TRUE(pathExists(u"c:\\logs\\deep"));
    unsetenv("VEM_ROOT");
}
#endif

}  // namespace
}  // namespace vem::platform
