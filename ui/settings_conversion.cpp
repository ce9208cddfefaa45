// Settings record conversion: between layouts, into the older layout, and the default record.
#include "ui/settings_conversion.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/printer.h"
#include "settings/device_data_file.h"
#include "settings/document_settings.h"
#include "ui/sheet_context.h"
#include "ui/ui_strings.h"

namespace vem {

namespace {

// The older layout's public size, spec version and driver version, written into its header.
constexpr uint16_t kOlderPublicSize = 188;
constexpr uint16_t kOlderSpecVersion = 0x0320;
constexpr uint16_t kOlderDriverVersion = 0x0350;

// Sets the last error and returns false, so each error path is a single return.
bool fail(uint32_t error) {
    platform::setLastError(error);
    return false;
}

struct Sizes {
    uint16_t size = 0;
    uint16_t extra = 0;
    uint16_t specVersion = 0;
};

// At most the header's leading bytes are copied into a zeroed record, so a short input reads as
// zero sizes.
Sizes sizesOf(std::span<const uint8_t> record) {
    DEVMODEW dm{};
    std::memcpy(&dm, record.data(), std::min(record.size(), kRecordSizesEnd));
    return {dm.dmSize, dm.dmDriverExtra, dm.dmSpecVersion};
}

// The header of the older layout; the public part it keeps is the first 188 bytes.
void setOlderHeader(uint8_t* output) {
    // Only the leading header bytes are copied out, changed and copied back, so the rest of the
    // output is left as it is.
    DEVMODEW dm{};
    std::memcpy(&dm, output, kRecordSizesEnd);
    dm.dmSize = kOlderPublicSize;
    dm.dmSpecVersion = kOlderSpecVersion;
    dm.dmDriverVersion = kOlderDriverVersion;
    dm.dmDriverExtra = kPrivateDevmodeSize;
    std::memcpy(output, &dm, kRecordSizesEnd);
}

bool convert(std::span<const uint8_t> input, uint8_t* output, int32_t* size) {
    if (!output || input.empty() || *size < static_cast<int32_t>(kRecordSizesEnd)) {
        return fail(platform::kErrorInvalidParameter);
    }
    // The output's own header, set by the caller, declares the size to convert to: public size
    // plus private extra.
    const Sizes out = sizesOf({output, kRecordSizesEnd});
    const std::size_t declared = std::size_t{out.size} + out.extra;
    if (declared > static_cast<std::size_t>(*size)) return fail(platform::kErrorInvalidParameter);
    // AdaptDevmodeSize fills that many bytes from the input; on success size reports the bytes
    // written.
    if (!AdaptDevmodeSize(input, {output, declared}).adapted) {
        return fail(platform::kErrorInvalidParameter);
    }
    *size = static_cast<int32_t>(declared);
    return true;
}

// The older layout takes records whose size AdaptDevmodeSize would take.
bool acceptable(std::span<const uint8_t> input) {
    if (input.size() < kRecordSizesEnd) return false;
    const Sizes in = sizesOf(input);
    return in.size == 188 || in.size == 212 || in.size == 220 || in.specVersion != 0;
}

bool convertToOlder(std::span<const uint8_t> input, uint8_t* output, int32_t* size) {
    // A missing or short buffer is told the size it needs through size.
    if (*size < static_cast<int32_t>(kOlderRecordSize) || !output) {
        *size = static_cast<int32_t>(kOlderRecordSize);
        return fail(platform::kErrorInsufficientBuffer);
    }
    // The header is written before the input is checked, so even a rejected input leaves the older
    // header in the output; the copies below overwrite it, so it is written again after them.
    setOlderHeader(output);
    if (!acceptable(input)) return fail(platform::kErrorInvalidParameter);
    const Sizes in = sizesOf(input);
    // The public part is cut at 188 bytes, at the input's own size and at the bytes actually
    // given; a 220-byte public part loses its last 32 bytes.
    const std::size_t publicBytes =
        std::min<std::size_t>({kOlderPublicSize, in.size, input.size()});
    // The private part starts right after the input's public part, and only bytes the buffer
    // really has are taken.
    const std::size_t available = input.size() > in.size ? input.size() - in.size : 0;
    const std::size_t privateBytes =
        std::min<std::size_t>({kPrivateDevmodeSize, in.extra, available});
    // memmove allows the input and output to overlap.
    std::memmove(output, input.data(), publicBytes);
    // The private part goes straight after the older public part, at byte 188.
    if (privateBytes > 0)
        std::memmove(output + kOlderPublicSize, input.data() + in.size, privateBytes);
    setOlderHeader(output);
    *size = static_cast<int32_t>(kOlderRecordSize);
    return true;
}

bool driverDefault(std::u16string_view printerName, uint8_t* output, int32_t* size) {
    const int32_t given = *size;
    *size = static_cast<int32_t>(kDevmodeSize);
    if (given < static_cast<int32_t>(kDevmodeSize) || !output) {
        return fail(platform::kErrorInsufficientBuffer);
    }
    const auto printer = platform::openPrinter(printerName);
    if (!printer) return fail(platform::kErrorInvalidData);
    std::u16string name;
    auto data = LoadPrinterDeviceData(*printer, uiModule(), &name);
    if (!data) return fail(platform::kErrorInvalidData);
    Devmode settings{};
    // The record is the driver's default for this device data and printer name.
    SetDefaultDevmode(*data, std::u16string_view(name), settings);
    std::memcpy(output, &settings, kDevmodeSize);
    return true;
}

}  // namespace

bool ConvertDevmode(std::u16string_view printerName, std::span<const uint8_t> input,
                    uint8_t* output, int32_t* size, uint32_t mode) {
    // Every mode reads or writes size, so it is required up front.
    if (!size) return fail(platform::kErrorInvalidParameter);
    switch (mode) {
        case kConvert:
            return convert(input, output, size);
        case kConvert351:
            return convertToOlder(input, output, size);
        case kDriverDefault:
            return driverDefault(printerName, output, size);
        default:
            return fail(platform::kErrorInvalidParameter);
    }
}

}  // namespace vem
