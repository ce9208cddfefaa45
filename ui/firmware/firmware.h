// Firmware update: the update file's header, the printer's status and mode through its control
// values, and the transfer of the file to the printer's device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vem {

namespace platform {
class Printer;
}

inline constexpr std::size_t kFirmwareHeaderBytes = 91;
inline constexpr std::size_t kFirmwareChunkBytes = 1024;

struct FirmwareHeader {
    std::string version;  // up to 12 characters
    std::string model;    // up to 64 characters
    int16_t checksum = 0;
};

// The header of an update file from its first bytes (fewer than 91 count as zero-padded): bytes 0,
// 1 and 3 must be 'H', 'W' and 'V'. The texts end at their first zero or at their field's end.
std::optional<FirmwareHeader> checkFirmwareHeader(std::span<const uint8_t> firstBytes);

// "0x%2x" of a checksum widened from signed 16 bits, as the file's checksum is shown.
std::string fileChecksumText(int16_t checksum);
// "0x%02x" the same way, or nothing for 0, as the printer's checksum is shown.
std::string printerChecksumText(int16_t checksum);

// Whether the file's model names this printer (its name in the ANSI code page is part of it).
bool firmwareMatchesPrinter(std::string_view model, std::string_view printerName);

// Status indexes of the status line.
enum FirmwareStatus : int {
    kStatusReady = 0,
    kStatusSwitchFailed = 2,
    kStatusSendFailed = 3,
    kStatusVerifyFailed = 4,
    kStatusFileError = 5,
    kStatusCheckingCrc = 6,
    kStatusOffline = 7,
};
// The status line text of an index (string 2221 + index); empty above 15.
std::u16string firmwareStatusText(int status);
// The progress text of a percentage.
std::u16string firmwareProgressText(int percent);

// The printer's control values: a read of a value name with a zeroed buffer of `size` bytes.
class ControlChannel {
  public:
    virtual ~ControlChannel() = default;
    // The reply, `size` bytes long, zero past what the printer filled; nothing without a reply.
    virtual std::optional<std::vector<uint8_t>> query(std::u16string_view valueName,
                                                      std::size_t size) = 0;
};

// Control values read as printer data of the printer (REG_BINARY, success = a reply).
class PrinterControlChannel final : public ControlChannel {
  public:
    explicit PrinterControlChannel(platform::Printer& printer) : printer_(printer) {}
    std::optional<std::vector<uint8_t>> query(std::u16string_view valueName,
                                              std::size_t size) override;

  private:
    platform::Printer& printer_;
};

// The status from byte 0 of a "vmgetcmd5" reply: 6 checking, 4 verification failed, else 0.
int statusFromModeByte(uint8_t b);

// One round of the status poll. Version and checksum are asked only when wanted (their fields
// are empty); each stays empty without a reply.
struct PollResult {
    std::optional<int> status;
    std::optional<std::string> version;
    std::optional<std::string> checksum;
};
PollResult pollPrinter(ControlChannel& control, bool wantVersion, bool wantChecksum);

using Sleeper = std::function<void(int milliseconds)>;

// Into update mode (enter) or out of it: the switch value, 3 s, then up to 10 polls 150 ms apart.
bool switchMode(ControlChannel& control, bool enter, const Sleeper& sleep);

// Where the update file goes.
class FirmwareDevice {
  public:
    virtual ~FirmwareDevice() = default;
    // Writes the bytes; false, or fewer written, is a failed write.
    virtual bool write(const uint8_t* data, std::size_t size, std::size_t* written) = 0;
};

// What a transfer reports, in order: started, progress..., then finished or failed.
struct TransferEvents {
    std::function<void(int status)> started;
    std::function<void(int percent)> progress;
    std::function<void(int status)> finished;
    std::function<void(int status)> failed;
};

struct TransferPlan {
    std::u16string filePath;  // driver path of the update file
    ControlChannel* control = nullptr;
    // Opens the printer's device; nothing when there is none or it cannot be opened.
    std::function<std::unique_ptr<FirmwareDevice>()> openDevice;
    Sleeper sleep;
};

// The whole transfer as the worker thread runs it. An empty file is refused with the
// file-opening status before the printer is touched.
void runFirmwareTransfer(const TransferPlan& plan, const TransferEvents& events);

// The device of a port name: the port itself for a "COM" port, the USB device the lookup finds
// for a "USB" port, else nothing.
std::optional<std::u16string> firmwareDeviceOf(
    std::u16string_view portName,
    const std::function<std::optional<std::u16string>(std::u16string_view)>& usbLookup);

}  // namespace vem

namespace vem {

// The firmware group of the Printer settings page: its fields and the states the transfer
// messages move it through (polling, transferring, idle after a failure).
struct FirmwareGroup {
    std::string installedVersion;   // 1053
    std::string installedChecksum;  // 1054
    std::u16string filePath;        // 1018
    std::string fileModel;          // 1055
    std::string fileVersion;        // 1061
    std::string fileChecksum;       // 1056
    bool updateEnabled = false;     // 1058
    bool polling = true;            // timer 3
    std::u16string statusLine;      // 1060
    int progress = 0;               // 1059

    // A file was chosen and its first bytes read: the fields, and the button when the model
    // matches or `forceUpdate` (asked only on a mismatch) agrees.
    void fileChosen(std::u16string_view path, std::span<const uint8_t> firstBytes,
                    std::string_view printerName, const std::function<bool()>& forceUpdate);
    void pollDone(const PollResult& result);
    void started(int status);
    void progressed(int percent);
    void finished(int status);
    void failed(int status);
};

}  // namespace vem
