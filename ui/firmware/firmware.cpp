// The firmware header check, the control values and the transfer.
#include "ui/firmware/firmware.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/printer.h"
#include "ui/pages/page_strings.h"
#include "ui/pages/units.h"
#include "ui/ui_strings.h"

namespace vem {

namespace {

// Stops at the first zero byte or at the field's end, whichever comes first, so a field filled to
// its last byte still ends.
std::string boundedText(std::span<const uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return std::string(field.begin(), end);
}

// The value passes through int32_t before unsigned, so the sign reaches the upper bits: 0x1234
// prints as "0x1234", while -2 prints as "0xfffffffe".
std::string hexText(const char* format, int16_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(int32_t{value}));
    return buffer;
}

// Byte 0 is the low half and byte 1 the high half: 0x34, 0x12 gives 0x1234, and 0xFF, 0xFF gives
// -1.
int16_t littleEndian16(const uint8_t* p) {
    return static_cast<int16_t>(uint16_t(p[0] | (p[1] << 8)));
}

}  // namespace

std::optional<FirmwareHeader> checkFirmwareHeader(std::span<const uint8_t> firstBytes) {
    // Zeroed first, so a short input reads as zero-padded; fewer than four bytes can never pass
    // the signature test.
    uint8_t header[kFirmwareHeaderBytes] = {};
    if (!firstBytes.empty()) {
        std::memcpy(header, firstBytes.data(), std::min(firstBytes.size(), sizeof header));
    }
    if (header[0] != 'H' || header[1] != 'W' || header[3] != 'V') return std::nullopt;
    FirmwareHeader h;
    // Version in bytes 6 to 17, model in bytes 20 to 83, checksum in bytes 89 and 90, the last two
    // of the 91; byte 2 is not checked.
    h.version = boundedText(std::span(header + 6, 12));
    h.model = boundedText(std::span(header + 20, 64));
    h.checksum = littleEndian16(header + 89);
    return h;
}

// %2x pads to two characters with a blank, so 5 prints as "0x 5".
std::string fileChecksumText(int16_t checksum) {
    return hexText("0x%2x", checksum);
}

std::string printerChecksumText(int16_t checksum) {
    return checksum == 0 ? std::string() : hexText("0x%02x", checksum);
}

// A plain substring test; an empty printer name is found in every model.
bool firmwareMatchesPrinter(std::string_view model, std::string_view printerName) {
    return model.find(printerName) != std::string_view::npos;
}

std::u16string firmwareStatusText(int status) {
    // Only the 16 indexes 0 to 15 map to texts; any other gives an empty line.
    if (status < 0 || status > 15) return {};
    return loadUiString(text_id::kFirstFirmwareStatus + uint32_t(status));
}

std::u16string firmwareProgressText(int percent) {
    std::u16string text = loadUiString(text_id::kTransferProgress);
    // Only the first "%d" and then the first "%%" are replaced: "Sent %d%%" with 42 becomes "Sent
    // 42%".
    const auto at = text.find(u"%d");
    if (at != std::u16string::npos) text.replace(at, 2, decimalText(percent));
    const auto percentSign = text.find(u"%%");
    if (percentSign != std::u16string::npos) text.replace(percentSign, 2, u"%");
    return text;
}

std::optional<std::vector<uint8_t>> PrinterControlChannel::query(std::u16string_view valueName,
                                                                 std::size_t size) {
    std::vector<uint8_t> reply(size, 0);
    uint32_t type = platform::kRegBinary;
    uint32_t needed = 0;
    // A nonzero result from getData counts as no reply; `needed` is the byte count the printer
    // reported, which may exceed `size`.
    if (printer_.getData(valueName, &type, reply.data(), uint32_t(size), &needed) != 0) {
        return std::nullopt;
    }
    // Only what the printer filled counts; the rest stays zero.
    std::fill(reply.begin() + std::min<std::size_t>(needed, size), reply.end(), uint8_t{0});
    return reply;
}

// Bit 0 clear means not in update mode; with it set, bits 1 and 2 decide: 0x05 is checking the
// CRC, 0x03 or 0x07 a failed verification, 0x01 ready.
int statusFromModeByte(uint8_t b) {
    if ((b & 1) == 0) return kStatusReady;
    if ((b & 6) == 4) return kStatusCheckingCrc;
    if ((b & 6) == 2 || (b & 6) == 6) return kStatusVerifyFailed;
    return kStatusReady;
}

PollResult pollPrinter(ControlChannel& control, bool wantVersion, bool wantChecksum) {
    PollResult r;
    const auto offline = control.query(u"vmgetcmd1", 64);
    // An offline printer ends the round at once, so its version and checksum stay empty.
    if (offline && (*offline)[0] == 8) {
        r.status = kStatusOffline;
        return r;
    }
    if (const auto mode = control.query(u"vmgetcmd5", 64))
        r.status = statusFromModeByte((*mode)[0]);
    if (wantVersion) {
        if (const auto v = control.query(u"vmgetcmd2", 64)) {
            // The version text sits in bytes 5 to 16 of the reply.
            r.version = boundedText(std::span(v->data() + 5, 12));
        }
    }
    if (wantChecksum) {
        if (const auto c = control.query(u"vmgetcmd7", 64)) {
            r.checksum = printerChecksumText(littleEndian16(c->data()));
        }
    }
    return r;
}

bool switchMode(ControlChannel& control, bool enter, const Sleeper& sleep) {
    // The switch command's own reply seeds `last`, so if every later poll fails, its byte 0 still
    // decides the result.
    auto last = control.query(enter ? u"vmsetcmd3" : u"vmsetcmd4", 32);
    if (!last) return false;
    const uint8_t wanted = enter ? 1 : 0;
    // The 3 s wait comes before any poll; with 10 polls and 150 ms after each, a switch that never
    // shows takes about 4.5 s.
    sleep(3000);
    for (int i = 0; i < 10; ++i) {
        if (auto reply = control.query(u"vmgetcmd5", 32)) {
            last = std::move(reply);
            if (((*last)[0] & 1) == wanted) return true;
        }
        sleep(150);
    }
    return ((*last)[0] & 1) == wanted;
}

std::optional<std::u16string> firmwareDeviceOf(
    std::u16string_view portName,
    const std::function<std::optional<std::u16string>(std::u16string_view)>& usbLookup) {
    // USB is tested first, so a name holding both goes to the lookup; either text may appear
    // anywhere in the name.
    if (portName.find(u"USB") != std::u16string_view::npos) return usbLookup(portName);
    if (portName.find(u"COM") != std::u16string_view::npos) return std::u16string(portName);
    return std::nullopt;
}

void runFirmwareTransfer(const TransferPlan& plan, const TransferEvents& events) {
    events.started(kStatusReady);
    const std::filesystem::path native = platform::nativePath(plan.filePath);
    platform::File file = platform::File::openNative(native, platform::FileMode::Read);
    std::error_code ec;
    // A file that did not open reads as size 0 and so fails like an empty one.
    const uint64_t size = file.isOpen() ? std::filesystem::file_size(native, ec) : 0;
    // An empty file has nothing to send, and its progress would divide by zero.
    if (ec || size == 0) return events.failed(kStatusFileError);
    // The device is opened and update mode entered only after the file passed, so a bad file
    // leaves the printer untouched.
    auto device = plan.openDevice ? plan.openDevice() : nullptr;
    if (!device) return events.failed(kStatusFileError);
    if (!switchMode(*plan.control, true, plan.sleep)) return events.failed(kStatusSwitchFailed);
    std::vector<uint8_t> chunk(kFirmwareChunkBytes);
    uint64_t total = 0;
    while (total < size) {
        const auto n = file.read(chunk.data(), chunk.size());
        // A failed or empty read ends the loop; the size check after it turns that into a file
        // error.
        if (!n || *n == 0) break;
        std::size_t written = 0;
        if (!device->write(chunk.data(), *n, &written) || written != *n) {
            return events.failed(kStatusSendFailed);
        }
        total += *n;
        // Reported after each chunk: 2500 bytes in 1024-byte chunks gives 40, 81, then 100.
        events.progress(int(total * 100 / size));
    }
    // A file that comes up short was not sent whole; the page must get its button back.
    if (total != size) return events.failed(kStatusFileError);
    if (switchMode(*plan.control, false, plan.sleep)) return events.finished(kStatusReady);
    events.failed(kStatusSwitchFailed);
}

void FirmwareGroup::fileChosen(std::u16string_view path, std::span<const uint8_t> firstBytes,
                               std::string_view printerName,
                               const std::function<bool()>& forceUpdate) {
    // The path is kept even when the header check fails; the other file fields are then cleared
    // and the button turned off.
    filePath = path;
    const auto header = checkFirmwareHeader(firstBytes);
    if (!header) {
        fileVersion.clear();
        fileChecksum.clear();
        fileModel.clear();
        updateEnabled = false;
        return;
    }
    fileVersion = header->version;
    fileChecksum = fileChecksumText(header->checksum);
    fileModel = header->model;
    // forceUpdate is asked only on a mismatch, since || stops at the first true.
    updateEnabled = firmwareMatchesPrinter(header->model, printerName) || forceUpdate();
}

void FirmwareGroup::pollDone(const PollResult& r) {
    // Only the parts the round returned overwrite the fields; the rest keep their last values.
    if (r.status) statusLine = firmwareStatusText(*r.status);
    if (r.version) installedVersion = *r.version;
    if (r.checksum) installedChecksum = *r.checksum;
}

void FirmwareGroup::started(int status) {
    updateEnabled = false;
    statusLine = firmwareStatusText(status);
    polling = false;
}

void FirmwareGroup::progressed(int percent) {
    progress = percent;
    statusLine = firmwareProgressText(percent);
}

void FirmwareGroup::finished(int status) {
    updateEnabled = true;
    // Clearing these makes the resumed poll ask for the new version and checksum again.
    installedChecksum.clear();
    installedVersion.clear();
    statusLine = firmwareStatusText(status);
    polling = true;
}

void FirmwareGroup::failed(int status) {
    // The button comes back, but polling stays off as started left it.
    updateEnabled = true;
    statusLine = firmwareStatusText(status);
}

}  // namespace vem
