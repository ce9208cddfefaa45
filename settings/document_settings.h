// Building the document settings record: the defaults from the device, the adaptation of records
// of other sizes, and the merge of a record from outside, field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/device_data.h"
#include "settings/devmode.h"

namespace vem {

namespace platform {
class Printer;
}

// The paper a record ends up with, in um (the rendering library keeps it with the settings).
struct PaperGeometry {
    int32_t width = 0;
    int32_t length = 0;
    int32_t imageLeft = 0;
    int32_t imageTop = 0;
    int32_t imageRight = 0;
    int32_t imageBottom = 0;
};

// For every public field that was requested in the incoming dmFields and rejected, its DM_ bit;
// kMergeColorAdjustmentReset when the incoming colour adjustment had to be repaired. 0 when every
// requested field was taken.
using MergeResult = uint32_t;
inline constexpr MergeResult kMergeColorAdjustmentReset = 0x20000000;

// The default record for a device. A non-empty `deviceName` becomes dmDeviceName (cut to 31
// characters) and, when it fits, data.deviceName; an empty one clears data.deviceName; without one
// the record takes data.deviceName. May also mark a non-raster device as colour and set densityMax
// for ESC/POS. Never fails.
void SetDefaultDevmode(DeviceData& data, std::optional<std::u16string_view> deviceName,
                       Devmode& target, PaperGeometry* geometry = nullptr);

// Lays an incoming record of any supported size over `target`: its public part up to the smaller
// of both dmSize values, and its private part (which starts at its own dmSize) up to the smaller
// of both dmDriverExtra values; the target keeps its own sizes and driver version and gets the
// version of its size. Only the bytes of each span are ever read or written, whatever the records
// claim. Does nothing unless the incoming dmSize is 188, 212 or 220 or its dmSpecVersion is not 0.
struct AdaptResult {
    bool adapted = false;
    std::size_t privateBytes = 0;  // private bytes copied
};
AdaptResult AdaptDevmodeSize(std::span<const uint8_t> incoming, std::span<uint8_t> target);

// Merges an incoming record (its bytes as far as they are really available) into `target`: each
// requested public field only when it passes its check, the private part only when the incoming
// record carries all of it with the right size, signature and version. `printer` supplies the
// stock list and the installed paper. Returns 0, doing nothing, without data, record or target,
// or when AdaptDevmodeSize does not take the incoming record.
MergeResult MergeDevmode(platform::Printer* printer, const DeviceData* data,
                         std::span<const uint8_t> incoming, Devmode* target,
                         PaperGeometry* geometry = nullptr);

// The printer's name cut to the 31 characters of dmDeviceName (empty when it cannot be read).
std::u16string printerDeviceName(platform::Printer& printer);

// The settings of a job (rendering library, with the engine's device name and the paper geometry)
// or of a sheet (interface library: the printer's name, no geometry), built in this order: the
// defaults, the printer's stored default record, the caller's record (when given), and the USB
// identification.
Devmode BuildDocumentSettings(platform::Printer& printer, DeviceData& data,
                              std::u16string_view deviceName, std::span<const uint8_t> callerRecord,
                              PaperGeometry* geometry = nullptr);
Devmode BuildInterfaceSettings(platform::Printer& printer, DeviceData& data,
                               std::span<const uint8_t> callerRecord);

}  // namespace vem
