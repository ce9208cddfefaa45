#include "platform/files.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vem::platform {
namespace {

namespace fs = std::filesystem;

class PlatformFiles : public ::testing::Test {
  protected:
    void SetUp() override {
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
        File f = File::openNative(p, FileMode::WriteReplace);
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.write("xy", 2));
    }
    auto bytes = readWholeFile(p, 100);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "xy");
    EXPECT_FALSE(readWholeFile(p, 1).has_value());  // larger than allowed
}

TEST_F(PlatformFiles, CreateNewRefusesAnExistingName) {
    const fs::path p = dir_ / "page.dat";
    File first = File::openNative(p, FileMode::CreateNew);
    ASSERT_TRUE(first.isOpen());
    File second = File::openNative(p, FileMode::CreateNew);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.error(), kErrorFileExists);
    File missing = File::openNative(dir_ / "none", FileMode::Read);
    EXPECT_EQ(missing.error(), kErrorFileNotFound);
}

#ifndef _WIN32
TEST_F(PlatformFiles, DriveLetterPathsLieUnderTheHostRoot) {
    setenv("VEM_ROOT", dir_.c_str(), 1);
    EXPECT_EQ(nativePath(u"c:\\1\\origin.bmp"), dir_ / "c" / "1" / "origin.bmp");
    EXPECT_EQ(nativePath(u"C:\\prtmonlog"), dir_ / "c" / "prtmonlog");
    EXPECT_EQ(nativePath(u"c:\\..\\..\\etc\\passwd"), dir_ / "c" / "etc" / "passwd");
    EXPECT_EQ(nativePath(u"/var/log/x"), fs::path("/var/log/x"));
    EXPECT_FALSE(pathExists(u"c:\\1"));
    EXPECT_TRUE(createDirectories(u"c:\\logs\\deep"));
    EXPECT_TRUE(pathExists(u"c:\\logs\\deep"));
    unsetenv("VEM_ROOT");
}
#endif

}  // namespace
}  // namespace vem::platform
