// A temporary host print system driven the way a user drives it: vemspool installs the driver
// built here and adds printers on file ports, vemprint prints. Also the known picture the tests
// print and the page the driver is expected to make of it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "decoders/bit_plane.h"
#include "tests/spooler/spooler_fixture.h"

namespace vem::test {

inline constexpr const char* kDriverName = "Kalto KTL-PR100";

struct RunResult {
    int exit = -1;
    std::string out;
    std::string err;
};

class PrintSystem {
  public:
    // Installs the driver: the rendering library registered as "vemrend6.dll" with the shared
    // library beside it, the built device data file, a stand-in interface library.
    PrintSystem();

    const std::filesystem::path& folder() const { return temp_.folder(); }
    std::filesystem::path root() const { return temp_.root(); }

    // Installs the driver again with the real interface library, which gives a new printer the
    // model's paper stocks.
    RunResult installInterfaceLibrary() const;

    // The tools run on the temporary root, from the temporary folder.
    RunResult vemspool(std::vector<std::string> args) const;
    // `input`, when given, is the program's standard input.
    RunResult vemprint(std::vector<std::string> args,
                       const std::filesystem::path& input = {}) const;

    // A printer of the driver on a file port under the temporary folder.
    void addPrinter(const std::string& name, const std::string& portFile) const;
    std::string port(const std::string& portFile) const { return readFile(folder() / portFile); }
    // "vemspool jobs" of the printer, one line a job.
    std::string jobs(const std::string& printer) const;
    // The page records in the VML hand-over folder, in page number order.
    std::vector<std::string> vmlPageRecords() const;

  private:
    RunResult installDriver(const std::filesystem::path& config) const;
    RunResult run(const std::string& program, std::vector<std::string> args,
                  const std::filesystem::path& input = {}) const;

    TempRoot temp_;
};

// The known picture: 200 x 120 pixels of black and white bars and dots, all of its rows marked
// except the last 30, which are white (for paper saving to trim).
inline constexpr int kPictureWidth = 200;
inline constexpr int kPictureHeight = 120;
inline constexpr int kPictureBlankRows = 30;
bool pictureInk(int x, int y);
// Writes it as a binary PPM.
void writePicture(const std::filesystem::path& path);

// The page the driver makes of the picture drawn pixel for pixel at the top left of a surface
// `surfaceWidth` wide and exactly as tall as the picture, with the model's defaults: black and
// white stay as they are through any halftoning, TSPL pages get their half turn, VML pages are
// centred on the device's width `canvasWidth`, blank rows at the bottom are trimmed to 10, ZPL
// pads its last graphic field with unprinted rows, and rows are packed to their 4-byte stride
// with the bits as the language's stream carries them.
BitPlane expectedPage(uint32_t languageIndex, int surfaceWidth, int canvasWidth);

}  // namespace vem::test
