// The header check of a firmware update file, and the group's fields and button filled from it,
// for any first bytes of any length.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/firmware/firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (const auto header = vem::checkFirmwareHeader(bytes)) {
        if (header->version.size() > 12 || header->model.size() > 64) __builtin_trap();
        (void)vem::fileChecksumText(header->checksum);
        (void)vem::printerChecksumText(header->checksum);
    }
    // The printer name comes from the tail of the input, so matching sees any pair of texts.
    const std::size_t split = size > 91 ? 91 : size;
    const std::string_view name(reinterpret_cast<const char*>(data) + split, size - split);
    vem::FirmwareGroup group;
    group.fileChosen(u"fw.bin", bytes.first(split), name, [] { return false; });
    if (group.updateEnabled && group.fileModel.find(name) == std::string::npos) __builtin_trap();
    return 0;
}
