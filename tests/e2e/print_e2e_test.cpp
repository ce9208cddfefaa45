// vemprint and vemspool end to end on a temporary print system, with the rendering library built
// here: known pictures in every printer language, copies, capture files, failing ports and
// refused input.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "decoders/escpos_decoder.h"
#include "decoders/tspl_decoder.h"
#include "decoders/vml_decoder.h"
#include "decoders/zpl_decoder.h"
#include "settings/devmode.h"
#include "spooler/job_table.h"
#include "tests/e2e/print_system.h"

namespace vem::test {
namespace {

namespace fs = std::filesystem;

// The model's 72 mm continuous paper and its 80 mm print head at 203 dpi.
constexpr int kSurfaceWidth = 575;
constexpr int kDeviceWidth = 639;

std::span<const uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The pages of a job in the language's own terms, whatever carries them.
DecodedStream decodePages(uint32_t language, const PrintSystem& system, const std::string& port) {
    const std::string stream = system.port(port);
    switch (language) {
        case kLanguageEscPos:
            return decodeEscPos(bytesOf(stream));
        case kLanguageTspl:
            return decodeTspl(bytesOf(stream));
        case kLanguageZpl:
            return decodeZpl(bytesOf(stream));
        default:
            break;
    }
    DecodedStream pages;
    const VmlReferences refs = decodeVmlReferences(bytesOf(stream));
    pages.error = refs.error;
    const auto records = system.vmlPageRecords();
    if (refs.ok() && refs.recordSizes.size() != records.size()) {
        pages.error = "the stream refers to " + std::to_string(refs.recordSizes.size()) +
                      " pages, the hand-over folder holds " + std::to_string(records.size());
    }
    for (const std::string& r : records) {
        VmlPageRecord record = decodeVmlPageRecord(bytesOf(r));
        if (!record.ok()) pages.error = record.error;
        pages.pages.push_back(std::move(record.image));
    }
    return pages;
}

class PrintE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        system_.addPrinter("P", "out.prn");
        writePicture(picture());
    }
    fs::path picture() const { return system_.folder() / "picture.ppm"; }

    // Installs the driver again, now with the real interface library.
    void installInterfaceLibrary() {
        const RunResult installed = system_.installInterfaceLibrary();
        ASSERT_EQ(installed.exit, 0) << installed.err;
    }

    // Prints the picture pixel for pixel with the settings given; the job must succeed.
    void printPicture(std::vector<std::string> settings) {
        std::vector<std::string> args = {"-p", "P", "--fit", "none"};
        for (const std::string& s : settings) args.insert(args.end(), {"--set", s});
        args.push_back(picture().string());
        const RunResult r = system_.vemprint(args);
        ASSERT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }

    PrintSystem system_;
};

struct Language {
    uint32_t index;
    const char* name;
};
constexpr Language kLanguages[] = {{kLanguageEscPos, "ESC/POS"},
                                   {kLanguageTspl, "TSPL"},
                                   {kLanguageZpl, "ZPL"},
                                   {kLanguageVml, "VML"}};

TEST_F(PrintE2eTest, PictureComesOutAsThePredictedPageInEveryLanguage) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        printPicture({"languageIndex=" + std::to_string(language.index)});
        const DecodedStream pages = decodePages(language.index, system_, "out.prn");
        ASSERT_TRUE(pages.ok()) << pages.error;
        ASSERT_EQ(pages.pages.size(), 1u);
        EXPECT_EQ(pages.pages[0], expectedPage(language.index, kSurfaceWidth, kDeviceWidth));
        std::error_code ec;
        fs::remove_all(system_.root() / "c" / "prtmonlog", ec);
    }
}

// Copies come from the settings record: the driver repeats the page (ESC/POS: with the page
// commands in between; VML: one hand-over record per copy).
TEST_F(PrintE2eTest, CopiesFromTheRecord) {
    const struct {
        Language language;
        int copies;
        std::size_t pages;
    } cases[] = {{kLanguages[0], 3, 3}, {kLanguages[3], 3, 3}, {kLanguages[1], 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.name);
        printPicture({"languageIndex=" + std::to_string(c.language.index),
                      "dmCopies=" + std::to_string(c.copies)});
        const DecodedStream pages = decodePages(c.language.index, system_, "out.prn");
        ASSERT_TRUE(pages.ok()) << pages.error;
        ASSERT_EQ(pages.pages.size(), c.pages);
        for (const BitPlane& page : pages.pages) {
            EXPECT_EQ(page, expectedPage(c.language.index, kSurfaceWidth, kDeviceWidth));
        }
    }
}

// As with lp: the default printer without -p ($PRINTER first), standard input as "-", -n copies.
TEST_F(PrintE2eTest, LpHabits) {
    ASSERT_EQ(system_.vemprint({"-p", "P", "--fit", "none", picture().string()}).exit, 0);
    const std::string one = system_.port("out.prn");
    ASSERT_FALSE(one.empty());

    ASSERT_EQ(system_.vemspool({"set-default", "P"}).exit, 0);
    RunResult r = system_.vemprint({"--fit", "none", "-"}, picture());
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(system_.port("out.prn"), one);

    system_.addPrinter("Q", "q.prn");
    ::setenv("PRINTER", "Q", 1);
    r = system_.vemprint({"--fit", "none", "-n", "2", picture().string()});
    ::unsetenv("PRINTER");
    ASSERT_EQ(r.exit, 0) << r.err;
    const DecodedStream pages = decodePages(kLanguageEscPos, system_, "q.prn");
    ASSERT_TRUE(pages.ok()) << pages.error;
    EXPECT_EQ(pages.pages.size(), 2u);
}

TEST_F(PrintE2eTest, CaptureFileFollowsRecordPrinterCode) {
    const fs::path logs = system_.root() / "c" / "logs";
    ASSERT_EQ(system_.vemspool({"set-data", "P", "LogFolder", "--string", "c:\\logs"}).exit, 0);
    printPicture({});
    EXPECT_FALSE(fs::exists(logs)) << "logging is off";

    ASSERT_EQ(system_.vemspool({"set-data", "P", "PPDataFlags", "--dword", "0x8"}).exit, 0);
    const RunResult r =
        system_.vemprint({"-p", "P", "--fit", "none", "--title", "receipt 7", picture().string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(readFile(logs / "receipt 7.prt"), system_.port("out.prn"));

    // A title that names other folders still gives one file inside the log folder.
    ASSERT_EQ(system_.vemprint({"-p", "P", "--title", "../../c:/escape", picture().string()}).exit,
              0);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(system_.root())) {
        if (entry.path().extension() != ".prt") continue;
        ++files;
        EXPECT_EQ(entry.path().parent_path(), logs) << entry.path();
    }
    EXPECT_EQ(files, 2u);
}

// A Linux log folder gets its capture files inside it, made for the user alone, and a title
// longer than the path limit keeps the extension.
TEST_F(PrintE2eTest, CaptureFilesInALinuxLogFolder) {
    const fs::path logs = system_.folder() / "caplog";
    ASSERT_EQ(system_.vemspool({"set-data", "P", "PPDataFlags", "--dword", "8"}).exit, 0);
    ASSERT_EQ(system_.vemspool({"set-data", "P", "LogFolder", "--string", logs.string()}).exit, 0);
    const std::string longTitle(300, 't');
    for (const std::string& title : {std::string("receipt"), longTitle}) {
        const RunResult r = system_.vemprint({"-p", "P", "--title", title, picture().string()});
        ASSERT_EQ(r.exit, 0) << r.err;
    }
    EXPECT_EQ(readFile(logs / "receipt.prt"), system_.port("out.prn"));
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(system_.folder())) {
        if (entry.path().string().find(".prt") != std::string::npos) files.push_back(entry.path());
    }
    EXPECT_TRUE(files.empty()) << files.front();
    std::size_t inside = 0;
    for (const auto& entry : fs::directory_iterator(logs)) {
        ++inside;
        EXPECT_TRUE(entry.path().string().ends_with(".prt")) << entry.path();
        EXPECT_LE(entry.path().string().size(), 259u);
        EXPECT_EQ(fs::status(entry.path()).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(inside, 2u);
    // Each vemprint is a process of its own, so both are its first capture file.
    EXPECT_TRUE(fs::exists(logs / (longTitle.substr(0, 259 - logs.string().size() - 5) + ".prt")));
}

// "--" ends the options: a file called "-x.ppm" prints.
TEST_F(PrintE2eTest, DoubleDashEndsTheOptions) {
    fs::copy_file(picture(), system_.folder() / "-x.ppm");
    const RunResult r = system_.vemprint({"-p", "P", "--fit", "none", "--", "-x.ppm"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(system_.jobs("P").substr(0, 9), "1\t-x.ppm\t");
}

// A store row naming a library outside the driver folder is refused, and nothing is loaded.
TEST_F(PrintE2eTest, APlantedDriverRowIsNeverLoaded) {
    const fs::path evil = system_.folder() / "evil";
    fs::create_directories(evil);
    fs::copy_file(VEMREND6_PATH, evil / "libevil.so");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((system_.root() / "spool.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE drivers SET driver_file = '../../../evil/libevil.so'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const RunResult r = system_.vemprint({"-p", "P", picture().string()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("not a bare file name"), std::string::npos) << r.err;
    EXPECT_EQ(system_.jobs("P"), "");
    EXPECT_EQ(system_.vemprint({"-p", "P\xff", picture().string()}).err,
              "vemprint: name: the printer name is not valid UTF-8\n");
}

// With the real interface library installed, the print system calls it as Windows would: a
// reinstall upgrades the printers of the driver, a new printer is set up by its driver, and the
// capabilities come from it. An interface library others could change is never loaded.
TEST_F(PrintE2eTest, TheInterfaceLibraryIsCalledAsThePrintSystemWould) {
    EXPECT_EQ(system_.vemspool({"get-data", "P", "FORMS"}).exit, 1) << "no interface library yet";
    installInterfaceLibrary();
    EXPECT_EQ(system_.vemspool({"get-data", "P", "FORMS"}).exit, 0) << "upgraded";
    system_.addPrinter("Q", "q.prn");
    EXPECT_EQ(system_.vemspool({"get-data", "Q", "FORMS"}).exit, 0) << "initialised";
    const RunResult caps = system_.vemspool({"caps", "Q"});
    ASSERT_EQ(caps.exit, 0) << caps.err;
    EXPECT_NE(caps.out.find("\n13\tDC_ENUMRESOLUTIONS\t1\t203x203\n"), std::string::npos)
        << caps.out;
    EXPECT_NE(caps.out.find("\n25\tDC_PERSONALITY\t1\t\"ESC/POS\"\n"), std::string::npos)
        << caps.out;
    EXPECT_EQ(std::count(caps.out.begin(), caps.out.end(), '\n'), 35);

    fs::path drivers = system_.root() / "drivers";
    for (const auto& entry : fs::directory_iterator(drivers)) drivers = entry.path();
    fs::permissions(drivers / "libvemrend6ui.so", fs::perms::group_write, fs::perm_options::add);
    for (const RunResult& r :
         {system_.vemspool({"caps", "Q"}),
          system_.vemspool({"add-printer", "R", "--driver", kDriverName, "--port", "LPT1:"})}) {
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.err.find("libvemrend6ui.so is writable by its group"), std::string::npos)
            << r.err;
    }
}

// A printer that holds mismatched documents asks the driver before each delivery. A RAW job
// without settings is refused: it is held with its bytes and the driver's text until it is
// released or cancelled. A job with settings that fit prints.
TEST_F(PrintE2eTest, MismatchedDocumentsAreHeldUntilReleasedOrCancelled) {
    installInterfaceLibrary();
    ASSERT_EQ(system_.vemspool({"hold-mismatched", "P", "on"}).exit, 0);
    writeFile(system_.folder() / "raw.bin", "raw bytes");
    for (int job = 1; job <= 2; ++job) {
        const RunResult held = system_.vemspool({"send", "P", "raw.bin"});
        EXPECT_EQ(held.exit, 1);
        EXPECT_TRUE(held.err.starts_with("vemspool: job " + std::to_string(job) + " is held: "))
            << held.err;
        EXPECT_EQ(readFile(platform::host::spoolFile(system_.root(), job)), "raw bytes");
    }
    const std::string listed = system_.jobs("P");
    EXPECT_NE(listed.find("1\traw.bin\t9\theld\t"), std::string::npos) << listed;
    EXPECT_FALSE(fs::exists(system_.folder() / "out.prn"));

    EXPECT_EQ(system_.vemspool({"release", "P", "1"}).exit, 0);
    EXPECT_EQ(system_.port("out.prn"), "raw bytes");
    EXPECT_EQ(system_.vemspool({"cancel", "P", "2"}).exit, 0);
    EXPECT_FALSE(fs::exists(platform::host::spoolFile(system_.root(), 2)));
    for (const char* again : {"release", "cancel"}) {
        const RunResult r = system_.vemspool({again, "P", "1"});
        EXPECT_EQ(r.exit, 1) << again;
        EXPECT_NE(r.err.find("job 1 is printed"), std::string::npos) << r.err;
    }
    EXPECT_EQ(system_.vemspool({"release", "P", "x"}).exit, 2);

    printPicture({});
    const std::string after = system_.jobs("P");
    EXPECT_NE(after.find("2\traw.bin\t9\tcancelled\t"), std::string::npos) << after;
    EXPECT_NE(after.find("3\tpicture.ppm\t"), std::string::npos) << after;
    EXPECT_NE(after.find("\tprinted\n", after.find("3\tpicture.ppm")), std::string::npos) << after;
}

// The printer's default record is read and written through the driver, and vemprint starts
// from it; the driver converts records to its own layout.
TEST_F(PrintE2eTest, DefaultsAndConversionGoThroughTheDriver) {
    installInterfaceLibrary();
    const RunResult changed = system_.vemspool({"defaults", "P", "--set", "dmCopies=2"});
    ASSERT_EQ(changed.exit, 0) << changed.err;
    EXPECT_NE(changed.out.find("\ndmCopies\t2\n"), std::string::npos) << changed.out;
    EXPECT_NE(system_.vemspool({"defaults", "P"}).out.find("\ndmCopies\t2\n"), std::string::npos);
    const RunResult printed = system_.vemprint({"-p", "P", "--fit", "none", picture().string()});
    ASSERT_EQ(printed.exit, 0) << printed.err;
    const DecodedStream pages = decodePages(kLanguageEscPos, system_, "out.prn");
    ASSERT_TRUE(pages.ok()) << pages.error;
    EXPECT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(system_.vemspool({"defaults", "P", "--set", "noSuchField=1"}).exit, 2);

    ASSERT_EQ(system_.vemspool({"convert-devmode", "P", "--out", "default.bin"}).exit, 0);
    const std::string record = readFile(system_.folder() / "default.bin");
    // The public part alone, as an application of an older layout passes it, becomes whole.
    std::string publicPart = record.substr(0, 220);
    publicPart[70] = publicPart[71] = '\0';  // dmDriverExtra
    writeFile(system_.folder() / "short.bin", publicPart);
    ASSERT_EQ(
        system_.vemspool({"convert-devmode", "P", "--in", "short.bin", "--out", "whole.bin"}).exit,
        0);
    EXPECT_EQ(readFile(system_.folder() / "whole.bin").size(), record.size());
    // A record that lost its tail never reaches the driver, which trusts the sizes it declares.
    writeFile(system_.folder() / "cut.bin", record.substr(0, 220));
    const RunResult cut =
        system_.vemspool({"convert-devmode", "P", "--in", "cut.bin", "--out", "none.bin"});
    EXPECT_EQ(cut.exit, 1);
    EXPECT_NE(cut.err.find("declares 2968 bytes and holds 220"), std::string::npos) << cut.err;
}

TEST_F(PrintE2eTest, PortThatFailsFailsTheJobAndKeepsItsBytes) {
    ASSERT_EQ(system_
                  .vemspool({"add-printer", "Broken", "--driver", kDriverName, "--port",
                             (system_.folder() / "no-such-folder" / "out.prn").string()})
                  .exit,
              0);
    const RunResult r = system_.vemprint({"-p", "Broken", picture().string()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("job 1 failed"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(system_.jobs("Broken").find("failed"), std::string::npos);
    EXPECT_GT(fs::file_size(system_.root() / "spool" / "1"), 0u);
}

// Settings records of any size and content: the driver merges what it can and the job prints
// (the bare template, whose private part is valid, asks for VML).
TEST_F(PrintE2eTest, AnyDevmodeFileEitherPrintsOrIsRefusedWithAMessage) {
    const Devmode& t = devmodeTemplate();
    const std::string full(reinterpret_cast<const char*>(&t), sizeof t);
    std::string huge = full.substr(0, 100);
    const uint16_t big[2] = {65535, 65535};
    std::memcpy(huge.data() + offsetof(DEVMODEW, dmSize), big, sizeof big);
    std::string noise(5000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    const struct {
        const char* name;
        std::string bytes;
        int exit;
    } cases[] = {
        {"full", full, 0},
        {"cut", full.substr(0, 300), 0},
        {"tiny", "abc", 0},
        {"huge sizes", huge, 0},
        {"noise", noise, 0},
        {"empty", "", 1},
        {"too large", std::string(2 << 20, 'x'), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = system_.folder() / "record.bin";
        writeFile(file, c.bytes);
        const RunResult r =
            system_.vemprint({"-p", "P", "--devmode", file.string(), picture().string()});
        EXPECT_EQ(r.exit, c.exit) << r.err;
        if (c.exit == 0) {
            const std::string out = system_.port("out.prn");
            EXPECT_TRUE(decodeEscPos(bytesOf(out)).ok() || decodeVmlReferences(bytesOf(out)).ok());
        } else {
            EXPECT_NE(r.err.find("settings record"), std::string::npos) << r.err;
        }
    }
}

// Input that cannot print is refused with one line and a failure status before any job exists.
TEST_F(PrintE2eTest, RefusesWhatCannotPrint) {
    writeFile(system_.folder() / "empty.png", "");
    writeFile(system_.folder() / "bad.pdf", "%PDF-1.7\nthis is not a PDF\n");
    writeFile(system_.folder() / "huge.ppm", "P6\n60000 60000\n255\n");
    writeFile(system_.folder() / "cut.ppm", "P6\n4 4\n255\nabc");
    const std::string dir = system_.folder().string() + "/";
    const struct {
        std::vector<std::string> args;
        int exit;
        const char* message;
    } cases[] = {
        {{"-p", "P", dir + "empty.png"}, 1, "is empty"},
        {{"-p", "P", dir + "bad.pdf"}, 1, "not a readable PDF"},
        {{"-p", "P", dir + "huge.ppm"}, 1, "pixels a side"},
        {{"-p", "P", dir + "cut.ppm"}, 1, "cut.ppm: the picture is truncated"},
        {{"-p", "P", dir + "missing.png"}, 1, "missing.png: No such file"},
        {{"-p", "P", dir}, 1, ": it is a folder"},
        {{"-p", "Nobody", picture().string()}, 1, "Nobody"},
        {{"-p", "P", "--set", "dmCopies=x", picture().string()}, 2, "not a value it takes"},
        {{picture().string()}, 2, "no printer"},
    };
    for (const auto& c : cases) {
        const RunResult r = system_.vemprint(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.message << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(system_.jobs("P"), "");
}

TEST_F(PrintE2eTest, DriverFilesMissingFromTheDriverDirectory) {
    fs::path drivers = system_.root() / "drivers";
    for (const auto& entry : fs::directory_iterator(drivers)) drivers = entry.path();
    for (const char* file : {"libvemrend6.so", "vemrend6.dat"}) {
        fs::rename(drivers / file, system_.folder() / file);
        const RunResult r = system_.vemprint({"-p", "P", picture().string()});
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.err.find("missing from the driver directory"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        fs::rename(system_.folder() / file, drivers / file);
    }
    EXPECT_EQ(system_.jobs("P"), "");
}

// The sample receipt scaled to the paper width prints as one long receipt, not cut at the
// stock's length.
TEST_F(PrintE2eTest, SampleReceiptPdfPrintsAsOneReceipt) {
    const RunResult r = system_.vemprint({"-p", "P", VEM_SAMPLES_DIR "/receipt.pdf"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const DecodedStream pages = decodeEscPos(bytesOf(system_.port("out.prn")));
    ASSERT_TRUE(pages.ok()) << pages.error;
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(pages.pages[0].bytesPerRow, 72u);
    EXPECT_GT(pages.pages[0].rows, 200u);
    EXPECT_TRUE(std::any_of(pages.pages[0].bits.begin(), pages.pages[0].bits.end(),
                            [](uint8_t b) { return b != 0; }));
}

namespace fit {

bool barInk(int x) {
    return x % 7 == 0 || x % 11 < 3 || x % 5 == 2;
}

// A binary PPM of w x h pixels, black where `ink` says.
template <class Ink>
void writeInkPicture(const fs::path& path, int w, int h, Ink ink) {
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) ppm.append(3, ink(x, y) ? '\0' : '\xff');
    }
    writeFile(path, ppm);
}

// A one-page PDF of w x h points, painted black all over.
std::string blackPdf(int w, int h) {
    const std::string size = std::to_string(w) + " " + std::to_string(h);
    const std::string content = "0 0 " + size + " re f";
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + "] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string pdf = "%PDF-1.4\n", xref = "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        xref += entry;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t start = pdf.size();
    return pdf + xref + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) +
           "\n%%EOF\n";
}

// The one ESC/POS page printed on P with `args`.
std::optional<BitPlane> printedPage(const PrintSystem& system, std::vector<std::string> args) {
    args.insert(args.begin(), {"-p", "P"});
    const RunResult r = system.vemprint(args);
    if (r.exit != 0) {
        ADD_FAILURE() << r.err;
        return std::nullopt;
    }
    DecodedStream pages = decodeEscPos(bytesOf(system.port("out.prn")));
    if (!pages.ok() || pages.pages.size() != 1) {
        ADD_FAILURE() << pages.pages.size() << " pages " << pages.error;
        return std::nullopt;
    }
    return std::move(pages.pages[0]);
}

bool printed(const BitPlane& page, std::size_t row, std::size_t x) {
    return page.row(row)[x / 8] & (0x80 >> (x % 8));
}

}  // namespace fit

// A receipt picture made for the printer's 576 dots prints pixel for pixel by default: the one
// column more than the 72 mm paper's 575 is cut, and every bar keeps its width.
TEST_F(PrintE2eTest, PictureOfThePrintersWidthPrintsPixelForPixel) {
    const fs::path path = system_.folder() / "bars.ppm";
    fit::writeInkPicture(path, 576, 40, [](int x, int) { return fit::barInk(x); });
    const auto page = fit::printedPage(system_, {path.string()});
    ASSERT_TRUE(page);
    ASSERT_EQ(page->bytesPerRow, 72u);
    ASSERT_GE(page->rows, 40u);
    for (std::size_t y = 0; y < 40; ++y) {
        for (std::size_t x = 0; x < 576; ++x) {
            ASSERT_EQ(fit::printed(*page, y, x), x < kSurfaceWidth && fit::barInk(int(x)))
                << x << "," << y;
        }
    }
}

// Landscape pages on the 72 mm roll run along it with their height across the paper's width:
// a 6 x 4 inch label picture on landscape settings, and a 6 x 4 inch PDF, which a portrait job
// turns by itself unless the settings ask for portrait.
TEST_F(PrintE2eTest, LandscapePagesRunAlongTheRoll) {
    const fs::path label = system_.folder() / "label.ppm";
    fit::writeInkPicture(label, 1218, 812, [](int x, int y) {
        return x < 12 || y < 12 || x >= 1206 || y >= 800;  // a frame
    });
    const fs::path pdf = system_.folder() / "label.pdf";
    writeFile(pdf, fit::blackPdf(432, 288));
    const struct {
        std::vector<std::string> args;
        std::size_t rows;  // the page's length along the paper
    } cases[] = {
        {{"--set", "dmOrientation=2", label.string()}, 863},  // 1218 x 575 / 812
        {{pdf.string()}, 863},                                // 432 x 575 / 288
        {{"--set", "dmOrientation=1", pdf.string()}, 383},  // fitted to the width: 288 x 575 / 432
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.args.front());
        const auto page = fit::printedPage(system_, c.args);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->bytesPerRow, 72u);
        EXPECT_NEAR(double(page->rows), double(c.rows), 2);
        // Printed across the whole width in the middle of the page: the frame's two sides, or
        // the black page.
        const std::size_t middle = page->rows / 2;
        EXPECT_TRUE(fit::printed(*page, middle, 2));
        EXPECT_TRUE(fit::printed(*page, middle, kSurfaceWidth - 3));
    }
}

}  // namespace
}  // namespace vem::test
