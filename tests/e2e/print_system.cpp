// The temporary print system of the end-to-end tests, its programs, and the known picture.
#include "tests/e2e/print_system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>

#include "decoders/vml_decoder.h"
#include "render/writers/zpl_writer.h"
#include "settings/devmode.h"

// The test's own environment, handed unchanged to every tool spawned in `run`, so each child sees
// the same variables as the test.
extern char** environ;

namespace vem::test {

namespace fs = std::filesystem;

// Builds a package folder in the temporary folder, copies the built rendering library in as
// "vemrend6.dll" and a plain text file as the interface library, and registers the driver through
// vemspool; a non-zero exit throws with the tool's standard error text.
PrintSystem::PrintSystem() {
    const fs::path package = folder() / "package";
    fs::create_directories(package);
    fs::copy_file(VEMREND6_PATH, package / "vemrend6.dll");
    writeFile(package / "vemrend6ui.dll", "stand-in for the interface library");
    const RunResult installed = installDriver(package / "vemrend6ui.dll");
    if (installed.exit != 0) throw std::runtime_error("install-driver: " + installed.err);
    // The host loads the shared library the registered name stands for, from the same folder.
    fs::path drivers = root() / "drivers";
    // The loop leaves `drivers` at the last entry the iteration yields, so this expects the
    // drivers folder to hold exactly one entry, the folder of the driver just installed. If it is
    // empty, the copy lands in the drivers folder itself; if it is missing, the iterator throws.
    for (const auto& entry : fs::directory_iterator(drivers)) drivers = entry.path();
    fs::copy_file(VEMREND6_PATH, drivers / "libvemrend6.so");
}

// Every install passes the same driver name, rendering library and device data file; only `config`
// differs, so calling this again registers the driver anew with another interface library.
RunResult PrintSystem::installDriver(const fs::path& config) const {
    const fs::path package = folder() / "package";
    return vemspool({"install-driver", kDriverName, "--driver", (package / "vemrend6.dll").string(),
                     "--data", VEM_DEVICE_DATA_FILE, "--config", config.string()});
}

RunResult PrintSystem::installInterfaceLibrary() const {
    const fs::path library = folder() / "package" / "libvemrend6ui.so";
    // overwrite_existing lets this run more than once in a test; a plain copy would throw on the
    // second call.
    fs::copy_file(VEMREND6UI_PATH, library, fs::copy_options::overwrite_existing);
    return installDriver(library);
}

RunResult PrintSystem::run(const std::string& program, std::vector<std::string> args,
                           const fs::path& input) const {
    // The program path becomes argv[0], and every tool gets "--root" with the temporary root ahead
    // of the caller's arguments; vemspool({"jobs", "P"}) runs "<path> --root <root> jobs P".
    args.insert(args.begin(), {program, "--root", root().string()});
    // Both streams go to fixed files in the temporary folder, truncated by each run, so the result
    // holds only this run's text and runs must not overlap.
    const std::string out = (folder() / ".out").string(), err = (folder() / ".err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Without `input` the child keeps the test's own standard input.
    if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    // From the temporary folder, so relative file names are the test's own files.
    posix_spawn_file_actions_addchdir_np(&actions, folder().c_str());
    std::vector<char*> argv;
    // argv points into the strings of `args`, which stay alive and unchanged until posix_spawn
    // returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    RunResult result;
    // posix_spawn does no PATH search, so `program` must be a path. If spawning fails, `exit`
    // keeps its default of -1.
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal reports 128 plus the signal number, the way shells do;
        // SIGKILL (9) gives 137.
        result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid, when the child has finished writing both files.
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

RunResult PrintSystem::vemspool(std::vector<std::string> args) const {
    return run(VEMSPOOL_PATH, std::move(args));
}

RunResult PrintSystem::vemprint(std::vector<std::string> args, const fs::path& input) const {
    return run(VEMPRINT_PATH, std::move(args), input);
}

void PrintSystem::addPrinter(const std::string& name, const std::string& portFile) const {
    const RunResult r = vemspool(
        {"add-printer", name, "--driver", kDriverName, "--port", (folder() / portFile).string()});
    // Failure throws with the tool's standard error, so a test cannot go on without its printer.
    if (r.exit != 0) throw std::runtime_error("add-printer: " + r.err);
}

std::string PrintSystem::jobs(const std::string& printer) const {
    // The exit status is dropped; a failing command gives whatever it wrote to standard output,
    // possibly nothing.
    return vemspool({"jobs", printer}).out;
}

std::vector<std::string> PrintSystem::vmlPageRecords() const {
    std::vector<fs::path> files;
    const fs::path folder = root() / "c" / "prtmonlog";
    std::error_code ec;
    // The error_code overload makes a missing hand-over folder give an empty list instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Job records and command texts carry page number 0.
        const std::string name = entry.path().filename().string();
        if (name.starts_with("page_") && !name.starts_with("page_0000_")) {
            files.push_back(entry.path());
        }
    }
    // Sorting the paths orders the zero-padded page numbers after "page_", so lexical order is
    // page order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> records;
    for (const fs::path& f : files) records.push_back(readFile(f));
    return records;
}

bool pictureInk(int x, int y) {
    // Rows from kPictureHeight - kPictureBlankRows (90) to the bottom are blank. Above that a
    // pixel is ink where any of three patterns holds: every third diagonal band of 7 x 5 cells,
    // the diagonal x == y, or the arithmetic dots. (0, 0) is ink by the band; (7, 0) is white, as
    // band 1 is not a multiple of 3, 7 != 0 and 49 % 23 == 3.
    if (y >= kPictureHeight - kPictureBlankRows) return false;
    return (x / 7 + y / 5) % 3 == 0 || x == y || (x * x + y * 3) % 23 == 0;
}

void writePicture(const fs::path& path) {
    // P6 header with width, height and a maximum of 255, then three bytes a pixel, top row first:
    // 0 for ink, 0xff for white.
    std::string ppm =
        "P6\n" + std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) + "\n255\n";
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) ppm.append(3, pictureInk(x, y) ? '\0' : '\xff');
    }
    writeFile(path, ppm);
}

namespace {

// The picture on the page as the pipeline's grey values would show it: true = printed dot.
using Dots = std::vector<std::vector<bool>>;

Dots surfaceDots(int width) {
    // Always kPictureHeight rows. A surface narrower than the picture cuts off its right part; a
    // wider one leaves blank columns on the right.
    Dots dots(kPictureHeight, std::vector<bool>(width, false));
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < std::min(width, kPictureWidth); ++x) dots[y][x] = pictureInk(x, y);
    }
    return dots;
}

// Paper saving at the bottom: a blank margin of more than 10 rows keeps 10.
void trimBottom(Dots& dots) {
    // `end` falls past every all-blank row at the bottom. For the picture at full width, rows 90
    // to 119 are blank, so end is 90, and as 30 > 10 it keeps 100 rows. A margin of 10 rows or
    // fewer is dropped entirely, and an all-blank page keeps 10 rows.
    std::size_t end = dots.size();
    while (end > 0 &&
           std::none_of(dots[end - 1].begin(), dots[end - 1].end(), [](bool b) { return b; })) {
        --end;
    }
    if (dots.size() - end > 10)
        dots.resize(end + 10);
    else
        dots.resize(end);
}

}  // namespace

BitPlane expectedPage(uint32_t languageIndex, int surfaceWidth, int canvasWidth) {
    Dots dots = surfaceDots(surfaceWidth);
    int width = surfaceWidth;
    // The half turn reverses both the rows and each row before trimming. The blank rows move to
    // the top and the inked row 0 comes last, so nothing is trimmed and the page keeps all 120
    // rows. Blank columns right of a wider surface move to the left.
    if (languageIndex == kLanguageTspl) {
        std::reverse(dots.begin(), dots.end());
        for (auto& row : dots) std::reverse(row.begin(), row.end());
    }
    if (languageIndex == kLanguageVml) {
        // Halving rounds down, so an odd difference leaves the extra column on the right; canvas
        // 576 and surface 200 give shift 188, then resize pads the right to 576. This expects
        // canvasWidth >= surfaceWidth.
        const int shift = (canvasWidth - surfaceWidth) / 2;
        for (auto& row : dots) row.insert(row.begin(), shift, false), row.resize(canvasWidth);
        width = canvasWidth;
    }
    trimBottom(dots);
    // ZPL sends the page in graphic fields of a fixed number of rows, the last one padded.
    if (languageIndex == kLanguageZpl) {
        // Rounds the row count up to whole fields; with F rows a field, 100 rows become ceil(100 /
        // F) * F, and the added rows are unprinted.
        const std::size_t fields = (dots.size() + kZplFieldRows - 1) / kZplFieldRows;
        dots.resize(fields * kZplFieldRows, std::vector<bool>(width, false));
    }
    BitPlane plane;
    // Rounds the width up to a multiple of 4 bits, then divides by 8; width 200 gives 203 & ~3 =
    // 200, so 25 bytes a row.
    plane.bytesPerRow = std::size_t((width + 3) & ~3) / 8;
    plane.rows = dots.size();
    plane.bits.assign(plane.bytesPerRow * plane.rows, 0);
    // In TSPL a set bit is an unprinted dot; in the other languages a set bit is a printed one.
    // The padding bits past `width` count as unprinted, so in TSPL they come out set.
    const bool zeroPrints = languageIndex == kLanguageTspl;
    for (std::size_t y = 0; y < plane.rows; ++y) {
        for (std::size_t x = 0; x < plane.bytesPerRow * 8; ++x) {
            const bool printed = x < std::size_t(width) && dots[y][x];
            // Bits are most significant first: x = 0 is 0x80 of byte 0, x = 9 is 0x40 of byte 1.
            if (printed != zeroPrints) plane.bits[y * plane.bytesPerRow + x / 8] |= 0x80 >> (x % 8);
        }
    }
    return plane;
}

}  // namespace vem::test
