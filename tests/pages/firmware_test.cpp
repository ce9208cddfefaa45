/*
 * Checks the firmware update pieces: checking a file's header, mapping the printer's mode byte to
 * a status, polling control values through an in-memory printer, the chunked transfer, and the
 * page group's states. `header` builds a minimal header the check accepts. FakePrinter tracks
 * update mode from the switch queries, and FakeDevice records what it is sent. `transfer` wires
 * both into a TransferPlan and collects the events into an Outcome, so each case reads as a short
 * list of expectations.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/doubles/memory_printer.h"
#include "tests/settings/settings_fixture.h"
#include "ui/firmware/firmware.h"

namespace vem {
namespace {

std::vector<uint8_t> header(std::string_view model, char third = 'x') {
    // A zeroed block kFirmwareHeaderBytes long: 'H', 'W', `third`, 'V' at offsets 0 to 3, a
    // 12-character version from offset 6, the model from offset 20, and two bytes at 89 and 90
    // that come back as the checksum.
    std::vector<uint8_t> h(kFirmwareHeaderBytes, 0);
    h[0] = 'H', h[1] = 'W', h[2] = uint8_t(third), h[3] = 'V';
    std::copy_n("V1.02.003abc", 12, h.begin() + 6);
    std::copy(model.begin(), model.end(), h.begin() + 20);
    h[89] = 0x34, h[90] = 0x92;
    return h;
}

TEST(FirmwareHeader, Check) {
    // A zero third byte still passes the check.
    const auto h = checkFirmwareHeader(header("KTL-PR100 rev B", '\0'));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->version, "V1.02.003abc");
    EXPECT_EQ(h->model, "KTL-PR100 rev B");
    // Bytes 0x34 then 0x92 are expected as 0xffff9234, and 0x00 then 0x80 later as 0xffff8000. The
    // file checksum text has no padding ("0x12"), while the printer's has two digits ("0x05") and
    // is empty for 0.
    EXPECT_EQ(fileChecksumText(h->checksum), "0xffff9234");
    EXPECT_EQ(fileChecksumText(0x12), "0x12");
    EXPECT_EQ(printerChecksumText(0x5), "0x05");
    EXPECT_EQ(printerChecksumText(0), "");
    EXPECT_TRUE(firmwareMatchesPrinter(h->model, "KTL-PR100"));
    EXPECT_FALSE(firmwareMatchesPrinter(h->model, "KTL-PR200"));

    // 64 characters fill offsets 20 to 83 with no ending zero, and the whole 64 still come back as
    // the model.
    auto noZero = header(std::string(64, 'M'));  // the model fills its field
    EXPECT_EQ(checkFirmwareHeader(noZero)->model, std::string(64, 'M'));
    const std::vector<uint8_t> shortFile = {'H', 'W', 0, 'V', 1, 2};
    // A six-byte file with the magic passes, and its checksum is 0 because the checksum bytes are
    // absent.
    EXPECT_EQ(checkFirmwareHeader(shortFile)->checksum, 0);
    EXPECT_FALSE(checkFirmwareHeader(std::vector<uint8_t>{'H', 'W', 'x'}));
    EXPECT_FALSE(checkFirmwareHeader({}));
    auto wrong = header("M");
    // A lowercase fourth byte fails the magic check.
    wrong[3] = 'v';
    EXPECT_FALSE(checkFirmwareHeader(wrong));
}

TEST(FirmwareStatus, ModeByteAndTexts) {
    // Among these cases only 0x05 means checking CRC, 0x03 and 0x07 mean a failed verify, and the
    // rest mean ready.
    const std::pair<uint8_t, int> cases[] = {
        {0x05, kStatusCheckingCrc}, {0x03, kStatusVerifyFailed}, {0x07, kStatusVerifyFailed},
        {0x01, kStatusReady},       {0x00, kStatusReady},        {0x04, kStatusReady}};
    for (auto [byte, status] : cases) EXPECT_EQ(statusFromModeByte(byte), status) << int(byte);
    EXPECT_EQ(firmwareStatusText(kStatusCheckingCrc), u"Checking CRC.");
    // A status with no text gives an empty string.
    EXPECT_EQ(firmwareStatusText(16), u"");
    EXPECT_EQ(firmwareProgressText(66),
              u"Updating firmware, do not close the window! Transfer complete: 66% ");
}

TEST(FirmwareStatus, ControlValuesThroughPrinterData) {
    test::MemoryPrinter printer;
    PrinterControlChannel control(printer);
    // With nothing stored under the name, the query gives nothing.
    EXPECT_FALSE(control.query(u"vmgetcmd5", 64));
    std::vector<uint8_t> version(17, 0);
    // The version is expected to be the text after the five leading bytes.
    std::copy_n("\1\2\3\4\5FW 2.01", 12, version.begin());
    printer.put(u"vmgetcmd2", platform::kRegBinary, version);
    printer.put(u"vmgetcmd7", platform::kRegBinary, {0x00, 0x80});
    printer.put(u"vmgetcmd5", platform::kRegBinary, {0x05});
    const PollResult r = pollPrinter(control, true, true);
    EXPECT_EQ(r.status, kStatusCheckingCrc);
    EXPECT_EQ(r.version, "FW 2.01");
    EXPECT_EQ(r.checksum, "0xffff8000");
    printer.put(u"vmgetcmd1", platform::kRegBinary, {8});
    // A value of 8 under vmgetcmd1 turns the poll's status to offline.
    EXPECT_EQ(pollPrinter(control, true, true).status, kStatusOffline);
}

// A printer that switches modes as asked (or never leaves update mode) and a device that records.
struct FakePrinter final : ControlChannel {
    // vmsetcmd3 enters update mode; vmsetcmd4 leaves it unless `stuck` is set. Each reply is
    // `size` bytes with the mode in byte 0, and every asked name is recorded in order.
    bool updateMode = false;
    bool stuck = false;
    std::vector<std::string> asked;
    std::optional<std::vector<uint8_t>> query(std::u16string_view name, std::size_t size) override {
        asked.emplace_back(name.begin(), name.end());
        if (name == u"vmsetcmd3") updateMode = true;
        if (name == u"vmsetcmd4" && !stuck) updateMode = false;
        std::vector<uint8_t> reply(size, 0);
        reply[0] = updateMode ? 1 : 0;
        return reply;
    }
};

struct FakeDevice final : FirmwareDevice {
    std::vector<uint8_t>* received;
    std::size_t failAfter;
    bool write(const uint8_t* d, std::size_t n, std::size_t* written) override {
        // A write that would take the total past failAfter is refused whole, so nothing of it is
        // recorded; `received` points into the caller's Outcome.
        if (received->size() + n > failAfter) return false;
        received->insert(received->end(), d, d + n);
        *written = n;
        return true;
    }
};

struct Outcome {
    std::vector<int> progress;
    std::optional<int> finished, failed;
    std::vector<uint8_t> received;
};

Outcome transfer(const std::filesystem::path& file, FakePrinter& printer,
                 std::size_t failAfter = SIZE_MAX, bool device = true) {
    Outcome o;
    // The device opener starts empty and is filled only when `device` is true, so the transfer can
    // be tried with no way to open a device.
    TransferPlan plan{file.u16string(), &printer, nullptr, [](int) {}};
    if (device) {
        // The opener captures `o` by reference, which is valid because the transfer finishes
        // before this function returns.
        plan.openDevice = [&]() -> std::unique_ptr<FirmwareDevice> {
            auto d = std::make_unique<FakeDevice>();
            d->received = &o.received;
            d->failAfter = failAfter;
            return d;
        };
    }
    TransferEvents events{[](int) {}, [&](int p) { o.progress.push_back(p); },
                          [&](int s) { o.finished = s; }, [&](int s) { o.failed = s; }};
    runFirmwareTransfer(plan, events);
    return o;
}

TEST(FirmwareTransfer, WholeFileInChunksWithModeSwitches) {
    test::TempDir dir;
    const auto file = dir.path() / "fw.bin";
    // 1536 bytes with a valid header at the front; the expected progress of 66 then 100 fits
    // chunks of 1024 bytes, as 1024 / 1536 is 66 percent when rounded down.
    std::vector<uint8_t> bytes(1536, 0x5A);
    const auto head = header("KTL");
    std::copy(head.begin(), head.end(), bytes.begin());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), 1536);

    FakePrinter printer;
    const Outcome ok = transfer(file, printer);
    EXPECT_EQ(ok.progress, (std::vector<int>{66, 100}));
    EXPECT_EQ(ok.finished, kStatusReady);
    EXPECT_EQ(ok.received, bytes);
    // The first query switches the printer into update mode, and at the end it has been switched
    // back.
    EXPECT_EQ(printer.asked.front(), "vmsetcmd3");
    EXPECT_FALSE(printer.updateMode);

    FakePrinter stuck;
    stuck.stuck = true;
    // A printer that never leaves update mode makes the transfer fail with the switch status.
    EXPECT_EQ(transfer(file, stuck).failed, kStatusSwitchFailed);

    FakePrinter dropped;
    // With failAfter 1100 the first 1024 bytes go through and the second chunk would reach 1536,
    // so the send fails after progress 66.
    const Outcome cut = transfer(file, dropped, 1100);
    EXPECT_EQ(cut.failed, kStatusSendFailed);
    EXPECT_EQ(cut.progress, (std::vector<int>{66}));

    FakePrinter noDevice;
    // With no way to open a device the transfer fails with the file status before any query, so
    // the printer never changes mode.
    EXPECT_EQ(transfer(file, noDevice, SIZE_MAX, false).failed, kStatusFileError);
    EXPECT_TRUE(noDevice.asked.empty());

    const auto empty = dir.path() / "empty.bin";
    std::ofstream(empty).close();
    FakePrinter untouched;
    // An empty file and a missing file both fail before the printer is asked anything.
    EXPECT_EQ(transfer(empty, untouched).failed, kStatusFileError);
    EXPECT_EQ(transfer(dir.path() / "missing.bin", untouched).failed, kStatusFileError);
    EXPECT_TRUE(untouched.asked.empty());
}

// A file that comes up short while it is sent ends the transfer with the file status, so the page
// takes its button back, instead of ending without a word.
TEST(FirmwareTransfer, FileCutShortWhileSentFails) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets no one cut a file the transfer holds open";
#endif
    test::TempDir dir;
    const auto file = dir.path() / "fw.bin";
    std::ofstream(file, std::ios::binary) << std::string(1536, 'Z');
    // Each write shrinks the file to 1024 bytes and claims all `n` bytes written, so the first
    // chunk succeeds (progress 66) and the next read of the file comes up short.
    struct CuttingDevice final : FirmwareDevice {
        std::filesystem::path file;
        bool write(const uint8_t*, std::size_t n, std::size_t* written) override {
            std::filesystem::resize_file(file, 1024);
            *written = n;
            return true;
        }
    };
    FakePrinter printer;
    Outcome o;
    const TransferPlan plan{file.u16string(), &printer,
                            [&]() -> std::unique_ptr<FirmwareDevice> {
                                auto d = std::make_unique<CuttingDevice>();
                                d->file = file;
                                return d;
                            },
                            [](int) {}};
    runFirmwareTransfer(plan, {[](int) {}, [&](int p) { o.progress.push_back(p); },
                               [&](int s) { o.finished = s; }, [&](int s) { o.failed = s; }});
    EXPECT_EQ(o.failed, kStatusFileError);
    EXPECT_FALSE(o.finished);
    EXPECT_EQ(o.progress, (std::vector<int>{66}));
}

TEST(FirmwareGroup, StatesOfTheGroup) {
    FirmwareGroup g;
    g.installedVersion = "old";
    int asked = 0;
    const auto yes = [&] {
        ++asked;
        return true;
    };
    // A file whose model matches the printer enables the update without asking.
    g.fileChosen(u"/f", header("KTL-PR100"), "KTL-PR100", yes);
    EXPECT_TRUE(g.updateEnabled);
    EXPECT_EQ(asked, 0);
    // A model that differs asks through the callback, and the update is enabled only when the
    // answer is yes.
    g.fileChosen(u"/f", header("OTHER"), "KTL-PR100", yes);
    EXPECT_TRUE(g.updateEnabled);
    EXPECT_EQ(asked, 1);
    g.fileChosen(u"/f", header("OTHER"), "KTL-PR100", [] { return false; });
    EXPECT_FALSE(g.updateEnabled);
    // A file without a valid header disables the update and clears the file's model.
    g.fileChosen(u"/f", std::vector<uint8_t>{'M', 'Z'}, "KTL-PR100", yes);
    EXPECT_FALSE(g.updateEnabled);
    EXPECT_EQ(g.fileModel, "");

    g.updateEnabled = true;
    // Starting disables the button and stops polling; failing gives the button back but polling
    // stays off; finishing resumes polling, clears the installed version and shows the ready line.
    g.started(kStatusReady);
    EXPECT_FALSE(g.updateEnabled);
    EXPECT_FALSE(g.polling);
    g.progressed(50);
    EXPECT_EQ(g.progress, 50);
    g.failed(kStatusSendFailed);
    EXPECT_TRUE(g.updateEnabled);
    EXPECT_FALSE(g.polling);  // stays stopped until the page opens again
    g.finished(kStatusReady);
    EXPECT_TRUE(g.polling);
    EXPECT_EQ(g.installedVersion, "");
    EXPECT_EQ(g.statusLine, u"Printer is ready");
}

}  // namespace
}  // namespace vem
