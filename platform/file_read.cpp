// Bounded whole-file reads, shared by both platforms.
#include "platform/files.h"

namespace vem::platform {

std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                  std::size_t maxBytes) {
    File f = File::openNative(path, FileMode::Read);
    if (!f.isOpen()) return std::nullopt;
    std::vector<uint8_t> bytes;
    // The file is read in 64 KiB pieces held on the stack.
    uint8_t chunk[65536];
    for (;;) {
        auto n = f.read(chunk, sizeof chunk);
        // A failed read gives nothing, never a partial file.
        if (!n) return std::nullopt;
        if (*n == 0) break;
        // The limit is checked before appending, so a file of exactly maxBytes is accepted and one
        // byte more is rejected.
        if (bytes.size() + *n > maxBytes) return std::nullopt;
        bytes.insert(bytes.end(), chunk, chunk + *n);
    }
    return bytes;
}

}  // namespace vem::platform
