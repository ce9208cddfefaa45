// vemprint's settings as a user meets them, on a temporary print system with the driver built
// here: the settings list, refusals, papers by name and size, a job that sends nothing, and a
// watermark that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "settings/devmode.h"
#include "settings/record_fields.h"
#include "tests/e2e/print_system.h"

namespace vem::test {
namespace {

namespace fs = std::filesystem;

// The bytes per row of the first ESC/POS raster image (GS v 0) in a stream; 0 when there is none.
int rasterRowBytes(const std::string& stream) {
    const std::size_t at = stream.find("\x1dv0");
    if (at == std::string::npos || at + 6 > stream.size()) return 0;
    return uint8_t(stream[at + 4]) | (uint8_t(stream[at + 5]) << 8);
}

class VemprintSettingsTest : public ::testing::Test {
  protected:
    // With the real interface library, which gives a new printer the model's paper stocks.
    void SetUp() override {
        const RunResult installed = system_.installInterfaceLibrary();
        ASSERT_EQ(installed.exit, 0) << installed.err;
        system_.addPrinter("P", "out.prn");
        writePicture(picture());
    }
    std::string picture() const { return (system_.folder() / "picture.ppm").string(); }
    RunResult print(std::vector<std::string> args) const {
        args.insert(args.begin(), {"-p", "P", "--fit", "none"});
        args.push_back(picture());
        return system_.vemprint(args);
    }

    PrintSystem system_;
};

TEST_F(VemprintSettingsTest, ListsEveryFieldAsAJobGetsIt) {
    const RunResult r = system_.vemprint(
        {"-p", "P", "--list-settings", "--set", "cutter=per-job", "--paper", "58x200mm"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const char* const expected[] = {
        "FIELD                 VALUE                             UNIT       RANGE              "
        "     MEANING",
        "dmPaperWidth          580                               0.1 mm     100..32767         "
        "     custom paper width",
        "ditherMethod          3 stucki                                     0..9               "
        "     halftoning method",
        "printerType           1                                            -                  "
        "     printer type [not set by a job: the driver takes it from the printer's model]",
        "cutter                2 per-job                                    0..2               "
        "     paper cut",
        "                      values: none 0, per-page 1, per-job 2",
    };
    for (const char* line : expected) {
        EXPECT_NE(r.out.find(std::string("\n") + line + "\n"), std::string::npos) << line;
    }
    std::istringstream lines(r.out);
    std::string line;
    std::size_t fields = 0;
    while (std::getline(lines, line)) fields += !line.empty() && line[0] != ' ';
    EXPECT_EQ(fields, 2 + recordFields().size());  // the title, the heading and every field
    EXPECT_EQ(system_.jobs("P"), "");
}

// Nothing is silently dropped: each refusal names the range, the reason or the choices, and no
// job is made.
TEST_F(VemprintSettingsTest, RefusesWhatThePrinterDoesNotTake) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--set", "languageIndex=4"}, "4 is outside 0..3 (vml 0, escpos 1, tspl 2, zpl 3)"},
        {{"--set", "printerType=2"}, "the driver takes it from the printer's model"},
        {{"--set", "dithrMethod=3"}, "did you mean ditherMethod?"},
        {{"--set", "printSpeed=100"}, "outside 0 or 1200..1200 0.01 in/s (printer 0) on this"},
        {{"--paper", "Roll 99"}, "the printer's stocks: \"72 mm x 210 mm\", \"72mm x 297mm\""},
        {{"--paper", "200mm x 100mm"}, "up to 80 mm wide and 8000 mm long, not 200 mm x 100 mm"},
    };
    for (const auto& c : cases) {
        const RunResult r = print(c.args);
        EXPECT_EQ(r.exit, 2) << c.message << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(system_.jobs("P"), "");
}

TEST_F(VemprintSettingsTest, PaperByNameOrSize) {
    const struct {
        const char* paper;
        int rowBytes;  // 203 dpi
    } cases[] = {{"58x200mm", 58}, {"80mm", 80}, {"72MM X 297MM", 72}, {"2in x 3in", 51}};
    for (const auto& c : cases) {
        const RunResult r = print({"--paper", c.paper});
        ASSERT_EQ(r.exit, 0) << c.paper << ": " << r.err;
        EXPECT_EQ(rasterRowBytes(system_.port("out.prn")), c.rowBytes) << c.paper;
    }
}

TEST_F(VemprintSettingsTest, LengthsAreRoundedAndSaidSo) {
    const RunResult r = print({"--set", "feedAfterWhen=per-job", "--set", "feedAfterDistance=0.5in",
                               "--set", "printWidth=464dots"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err,
              "vemprint: feedAfterDistance=0.5in is 12.7 mm, rounded to 13\n"
              "vemprint: printWidth=464dots is 58057.1 um, rounded to 58057 at 203 dpi\n");
}

// A language the driver does not write leaves the job without a byte: it fails and says why,
// and the print system lists it as failed, not printed.
TEST_F(VemprintSettingsTest, AJobThatSendsNothingFails) {
    Devmode record = devmodeTemplate();
    record.priv.languageIndex = 4;
    const fs::path file = system_.folder() / "language4.bin";
    writeFile(file, std::string(reinterpret_cast<const char*>(&record), sizeof record));
    const RunResult r = print({"--devmode", file.string()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("failed: nothing to print: the driver sent no bytes for its pages "
                         "(languageIndex 4 is no printer language the driver writes"),
              std::string::npos)
        << r.err;
    EXPECT_NE(system_.jobs("P").find("failed"), std::string::npos) << system_.jobs("P");
}

// Two copies of SQLite in one process would each take and drop the store's POSIX locks without
// the other knowing. The interface library, loaded for a printer that holds mismatched
// documents, reaches the store too: every SQLite symbol of the process must be bound to one copy.
TEST_F(VemprintSettingsTest, OneSqliteServesTheProgramAndTheLibrariesItLoads) {
    ASSERT_EQ(system_.vemspool({"hold-mismatched", "P", "on"}).exit, 0);
    setenv("LD_DEBUG", "bindings", 1);
    const RunResult r = print({});
    unsetenv("LD_DEBUG");
    std::set<std::string> copies;
    bool programBound = false;
    bool interfaceBound = false;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t to = line.find(" to ");
        if (line.find("symbol `sqlite3_") == std::string::npos || to == std::string::npos) continue;
        copies.insert(line.substr(to + 4, line.find(" [", to) - to - 4));
        programBound |= line.find(VEMPRINT_PATH) < to;
        interfaceBound |= line.find("libvemrend6ui.so") < to;
    }
    // A program that binds no SQLite symbol has a copy of its own, which must be the one.
    if (!programBound) copies.insert(VEMPRINT_PATH);
    EXPECT_TRUE(interfaceBound);
    EXPECT_EQ(copies.size(), 1u) << testing::PrintToString(copies);
}

// The page still prints; the user hears that the watermark was not read and why.
TEST_F(VemprintSettingsTest, AWatermarkThatCannotBeReadIsSaid) {
    const std::string missing = (system_.folder() / "missing.bmp").string();
    const std::string folder = system_.folder().string();
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{missing, "No such file or directory"}, {folder, "it is a folder"}};
    for (const auto& c : cases) {
        const RunResult r =
            print({"--set", "optionFlags=watermark", "--set", "watermarkPath=" + c.path});
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.err,
                  "vemprint: the watermark " + c.path + " could not be read: " + c.reason + "\n");
        EXPECT_NE(rasterRowBytes(system_.port("out.prn")), 0);
    }
}

}  // namespace
}  // namespace vem::test
