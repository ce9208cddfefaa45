/*
 * Runs the vemconfig tool in-process against a test print system and captures its standard output,
 * with PrinterStandIn playing the printer on a local port. The firmware tests read status and
 * version, send files through the printer port, and check that a stuck printer, a dropped
 * connection and an empty file each end with exit 1. One test drives the page's transfer path
 * directly through the host printer's control channel. The last test creates stocks and writes a
 * device-mode record, then reads it back field by field.
 */
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/text.h"
#include "settings/devmode.h"
#include "settings/text.h"
#include "spooler/host_printer.h"
#include "spooler/ports.h"
#include "tests/e2e/print_system.h"
#include "tests/pages/printer_standin.h"
#include "tools/vemconfig/firmware_port.h"
#include "tools/vemconfig/vemconfig.h"
#include "ui/firmware/firmware.h"

namespace vem {
namespace {

using test::PrinterStandIn;

struct ToolRun {
    int exit;
    std::string out;
};

class VemconfigTest : public ::testing::Test {
  protected:
    // Set before every test; the final 1 overwrites any value the environment already held.
    void SetUp() override { setenv("VEM_FIRMWARE_WAIT_PERCENT", "1", 1); }

    void addPrinter(const std::string& name, const std::string& port) {
        const auto added =
            system_.vemspool({"add-printer", name, "--driver", test::kDriverName, "--port", port});
        ASSERT_EQ(added.exit, 0) << added.err;
    }

    ToolRun vemconfig(const std::string& printer, std::vector<std::string> args) {
        // The tool always sees the test system's root and the chosen printer ahead of the
        // command's own arguments.
        args.insert(args.begin(), {"--root", system_.root().string(), "-p", printer});
        ::testing::internal::CaptureStdout();
        const int exit = config::runVemconfig(args);
        // Only output written between CaptureStdout and GetCapturedStdout is returned, so each
        // run's text is its own.
        return {exit, ::testing::internal::GetCapturedStdout()};
    }

    std::string firmwareFile(const std::string& name, std::size_t size, std::string_view model) {
        std::string bytes(size, '\x5A');
        // Files of 91 bytes or more get a header: fixed fields at offsets 0 to 3 and 6 to 17, and
        // a zeroed 64-byte area from offset 20 that starts with the model name. Smaller files hold
        // filler only.
        if (size >= 91) {
            bytes.replace(0, 4, "HW\x01V");
            bytes.replace(6, 12, "V2.00.000000");
            std::fill_n(bytes.begin() + 20, 64, '\0');
            bytes.replace(20, model.size(), model);
        }
        const auto path = system_.folder() / name;
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // goes to the tool.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    test::PrintSystem system_;
};

TEST_F(VemconfigTest, FirmwareUpdateThroughThePrinterPort) {
    PrinterStandIn printer({});
    addPrinter("P", printer.portUri());
    const ToolRun status = vemconfig("P", {"firmware-status"});
    EXPECT_EQ(status.exit, 0);
    EXPECT_NE(status.out.find("firmware version: FW 1.00"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("CRC: 0x1234"), std::string::npos) << status.out;

    const std::string file = firmwareFile("fw.bin", 300000, "P rev 2");
    const ToolRun update = vemconfig("P", {"firmware-update", file});
    EXPECT_EQ(update.exit, 0) << update.out;
    EXPECT_NE(update.out.find("Printer is ready"), std::string::npos) << update.out;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> sent((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(printer.received(), sent);
    EXPECT_FALSE(printer.inUpdateMode());
    const auto asked = printer.questions();
    // Each of these two control values is asked exactly once in a whole update.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "vmsetcmd3"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "vmsetcmd4"), 1);
}

TEST_F(VemconfigTest, FirmwareFailuresEndInTheirStatus) {
    struct Case {
        const char* what;
        PrinterStandIn::Behaviour behaviour;
        std::size_t fileSize;
        std::string status;
    };
    // Each case keeps the defaults except one field: stuck never leaves update mode, and dropping
    // closes data connections after 4096 of the 4 MiB (4 << 20) sent.
    PrinterStandIn::Behaviour stuck, dropping;
    stuck.leavesUpdateMode = false;
    dropping.dropAfter = 4096;
    const Case cases[] = {
        {"never leaves update mode", stuck, 5000, "Failed to switch mode."},
        {"drops the connection", dropping, 4 << 20, "Error sending data."},
        {"empty file", {}, 0, "File opening error"},
    };
    for (const Case& c : cases) {
        PrinterStandIn printer(c.behaviour);
        // The case's index (0, 1, 2) gives each case its own printer and file, P0 to P2.
        const std::string name = std::string("P") + std::to_string(&c - cases);
        addPrinter(name, printer.portUri());
        // The model check is skipped for the empty file, which has no header to check.
        const std::string file = firmwareFile(name + ".bin", c.fileSize, name);
        // --force is the same switch that lets FirmwareFileCheck accept a foreign model.
        std::vector<std::string> args = {"firmware-update", file, "--force"};
        const ToolRun run = vemconfig(name, args);
        if (c.fileSize == 0) {
            EXPECT_EQ(run.exit, 1) << c.what;
            // The empty file is refused before the printer is asked anything, so its status text
            // is not checked.
            EXPECT_TRUE(printer.questions().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(run.exit, 1) << c.what;
        EXPECT_NE(run.out.find(c.status), std::string::npos) << c.what << ": " << run.out;
    }
}

// The page's own path: the control values are read as printer data of the host printer, which asks
// the printer over its port, and the file goes to the port's device.
TEST_F(VemconfigTest, FirmwareTransferThroughPrinterData) {
    PrinterStandIn printer({});
    addPrinter("P", printer.portUri());
    Status opened;
    auto host = platform::host::openHostPrinter(system_.root(), u"P", opened);
    ASSERT_TRUE(host) << opened.message();
    PrinterControlChannel control(*host);
    const PollResult poll = pollPrinter(control, true, true);
    EXPECT_EQ(poll.status, kStatusReady);
    EXPECT_EQ(poll.version, "FW 1.00");
    EXPECT_EQ(poll.checksum, "0x1234");

    const std::string file = firmwareFile("fw.bin", 1536, "P");
    const auto target = platform::host::parsePortTarget(printer.portUri());
    ASSERT_TRUE(target);
    std::vector<int> progress;
    std::optional<int> finished, failed;
    // The plan holds a callable that opens the port's device, not an open device; the file path is
    // converted with fromAnsi.
    const TransferPlan plan{platform::fromAnsi(file), &control,
                            [&] { return config::openFirmwareDevice(*target); }, [](int) {}};
    // The second callback gathers progress percentages, and the third and fourth record the final
    // status on success or on failure; the first is ignored.
    runFirmwareTransfer(plan, {[](int) {}, [&](int p) { progress.push_back(p); },
                               [&](int s) { finished = s; }, [&](int s) { failed = s; }});
    EXPECT_EQ(finished, kStatusReady);
    EXPECT_FALSE(failed);
    EXPECT_EQ(progress, (std::vector<int>{66, 100}));
    EXPECT_EQ(printer.received().size(), 1536u);
    EXPECT_FALSE(printer.inUpdateMode());

    // A printer on a file port has no component to ask: the values read as missing.
    addPrinter("F", (system_.folder() / "port.bin").string());
    auto filePrinter = platform::host::openHostPrinter(system_.root(), u"F", opened);
    ASSERT_TRUE(filePrinter);
    uint8_t reply[64] = {};
    uint32_t type = 0, needed = 0;
    // Missing shows as the file-not-found code, not as empty data.
    EXPECT_EQ(filePrinter->getData(u"vmgetcmd5", &type, reply, sizeof reply, &needed),
              platform::kErrorFileNotFound);
}

TEST_F(VemconfigTest, FirmwareFileCheck) {
    PrinterStandIn printer({});
    addPrinter("KTL", printer.portUri());
    // KTL-2 passes for printer KTL, and OTHER fails unless --force is given. A 50-byte file, too
    // short for firmwareFile to write a header, fails, and so does a missing file.
    EXPECT_EQ(vemconfig("KTL", {"firmware-check", firmwareFile("a.bin", 200, "KTL-2")}).exit, 0);
    EXPECT_EQ(vemconfig("KTL", {"firmware-check", firmwareFile("b.bin", 200, "OTHER")}).exit, 1);
    EXPECT_EQ(
        vemconfig("KTL", {"firmware-check", firmwareFile("b.bin", 200, "OTHER"), "--force"}).exit,
        0);
    EXPECT_EQ(vemconfig("KTL", {"firmware-check", firmwareFile("c.bin", 50, "")}).exit, 1);
    EXPECT_EQ(vemconfig("KTL", {"firmware-check", "/nonexistent/fw.bin"}).exit, 1);
}

TEST_F(VemconfigTest, StocksAndPreferencesReachTheStoredRecord) {
    addPrinter("P", (system_.folder() / "port.bin").string());
    // Each size carries its unit; 1in is kept and later shown as 25.4 mm.
    EXPECT_EQ(vemconfig("P", {"stock-new", "Tag", "--width", "50mm", "--length", "1in"}).exit, 0);
    EXPECT_EQ(vemconfig("P", {"stock-rename", "Tag", "Slip"}).exit, 0);
    // An unreadable width ends with exit 2, unlike the exit 1 of the firmware failures.
    EXPECT_EQ(vemconfig("P", {"stock-new", "Tiny", "--width", "abc", "--length", "1"}).exit, 2);
    const ToolRun stocks = vemconfig("P", {"stocks"});
    EXPECT_NE(stocks.out.find("Slip (50.0 mm x 25.4 mm)"), std::string::npos) << stocks.out;
    EXPECT_EQ(stocks.out.find("Tag"), std::string::npos) << stocks.out;

    const std::string record = (system_.folder() / "prefs.devmode").string();
    const ToolRun prefs =
        vemconfig("P", {"prefs", "--devmode", record, "--stock", "Slip", "--copies", "0",
                        "--direction", "270", "--dither", "stucki", "--brightness", "-20",
                        "--feed-after", "1", "--feed-after-mm", "250", "--paper-saving", "3"});
    ASSERT_EQ(prefs.exit, 0);
    std::ifstream in(record, std::ios::binary);
    Devmode d{};
    // The record is read straight into Devmode; gcount reaches kDevmodeSize only if the file holds
    // that many bytes.
    in.read(reinterpret_cast<char*>(&d), sizeof d);
    ASSERT_EQ(in.gcount(), std::streamsize(kDevmodeSize));
    EXPECT_EQ(textView(d.dm.dmFormName), u"Slip");
    // 50 mm stored in tenths of a millimetre.
    EXPECT_EQ(d.dm.dmPaperWidth, 500);
    EXPECT_EQ(d.dm.dmCopies, 1);  // clamped to the copies spin's range as leaving the edit does
    // Direction 270 gives orientation 2 together with the half-turn flag.
    EXPECT_EQ(d.dm.dmOrientation, 2);
    EXPECT_EQ(d.priv.optionFlags & kOptionHalfTurn, kOptionHalfTurn);
    EXPECT_EQ(d.priv.ditherMethod, 3u);
    EXPECT_EQ(d.priv.colorAdjustment.caBrightness, -20);
    EXPECT_EQ(d.priv.feedAfterDistance, 100);
    EXPECT_EQ(d.priv.paperSaving, 3u);

    // The record is read back for further edits; unknown options and bad values are refused.
    EXPECT_EQ(vemconfig("P", {"prefs", "--devmode", record, "--copies", "2"}).exit, 0);
    // Refused edits exit 2; the checks below show the record still holds copies 2 and the earlier
    // dither.
    EXPECT_EQ(vemconfig("P", {"prefs", "--devmode", record, "--dither", "fancy"}).exit, 2);
    EXPECT_EQ(vemconfig("P", {"prefs", "--devmode", record, "--colour", "1"}).exit, 2);
    in.close();
    // A fresh stream reads the record as the three runs left it.
    std::ifstream again(record, std::ios::binary);
    again.read(reinterpret_cast<char*>(&d), sizeof d);
    EXPECT_EQ(d.dm.dmCopies, 2);
    EXPECT_EQ(d.priv.ditherMethod, 3u);
}

}  // namespace
}  // namespace vem
