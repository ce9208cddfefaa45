// Laying a settings record of another size over a target record.
#include <algorithm>
#include <cstring>

#include "settings/document_settings.h"

namespace vem {

namespace {

// Everything up to and including dmDriverExtra must be there to know a record's sizes.
constexpr std::size_t kSizesEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(uint16_t);

// Size 188 is one of the three record sizes AdaptDevmodeSize accepts without looking at
// dmSpecVersion; specVersionForSize also maps each of these sizes to a fixed version.
constexpr uint16_t kSize188 = 188;
constexpr uint16_t kSize212 = 212;
constexpr uint16_t kSize220 = 220;

// Copies the two bytes rather than casting, so an offset that is not aligned inside a byte span is
// read correctly; the caller must make sure offset + 2 lies within the span.
uint16_t read16(std::span<const uint8_t> bytes, std::size_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void write16(std::span<uint8_t> bytes, std::size_t offset, uint16_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A known size gets its fixed version; any other size keeps the version the record already
// carries. So an unknown size with version 0 yields 0, which AdaptDevmodeSize then refuses.
uint16_t specVersionForSize(uint16_t size, uint16_t current) {
    switch (size) {
        case kSize188:
            return 0x0320;
        case kSize212:
            return 0x0400;
        case kSize220:
            return 0x0401;
        default:
            return current;
    }
}

// Bytes from `offset` to the end of a span; 0 when the offset lies beyond it.
std::size_t bytesFrom(std::size_t size, std::size_t offset) {
    return offset < size ? size - offset : 0;
}

}  // namespace

AdaptResult AdaptDevmodeSize(std::span<const uint8_t> incoming, std::span<uint8_t> target) {
    // Every field read below (dmSpecVersion, dmDriverVersion, dmSize, dmDriverExtra) ends at or
    // before kSizesEnd, so this one check keeps all the reads inside both spans.
    if (incoming.size() < kSizesEnd || target.size() < kSizesEnd) return {};
    const uint16_t inSize = read16(incoming, offsetof(DEVMODEW, dmSize));
    const uint16_t inExtra = read16(incoming, offsetof(DEVMODEW, dmDriverExtra));
    const uint16_t inSpec = read16(incoming, offsetof(DEVMODEW, dmSpecVersion));
    // Example: an incoming size of 200 with dmSpecVersion 0 is refused, while a size of 200 with
    // any non-zero version is accepted.
    if (inSize != kSize188 && inSize != kSize212 && inSize != kSize220 && inSpec == 0) return {};

    // read16 takes a const span, so the target is read through a read-only view of the same bytes.
    const std::span<const uint8_t> targetView(target.data(), target.size());
    const uint16_t size = read16(targetView, offsetof(DEVMODEW, dmSize));
    const uint16_t extra = read16(targetView, offsetof(DEVMODEW, dmDriverExtra));
    const uint16_t driverVersion = read16(targetView, offsetof(DEVMODEW, dmDriverVersion));
    const uint16_t layoutVersion =
        specVersionForSize(size, read16(targetView, offsetof(DEVMODEW, dmSpecVersion)));
    if (layoutVersion == 0) return {};

    // The copy is bounded by both claimed sizes and by both real span lengths. With a target
    // dmSize of 220, an incoming dmSize of 188 and spans of 300 and 400 bytes, 188 bytes are
    // copied and the target's bytes 188..219 stay as they were.
    const std::size_t publicBytes =
        std::min<std::size_t>({size, inSize, incoming.size(), target.size()});
    std::memmove(target.data(), incoming.data(), publicBytes);
    // The copied header carries the incoming record's sizes and versions. Writing the target's own
    // values back keeps the record describing its own layout; without this step its private part
    // would be looked for at the wrong offset.
    write16(target, offsetof(DEVMODEW, dmDriverVersion), driverVersion);
    write16(target, offsetof(DEVMODEW, dmSize), size);
    write16(target, offsetof(DEVMODEW, dmDriverExtra), extra);
    write16(target, offsetof(DEVMODEW, dmSpecVersion), layoutVersion);

    // Each private part starts at its own record's dmSize. bytesFrom gives 0 when a dmSize points
    // past its span, so the minimum is then 0 and nothing beyond either span is touched.
    const std::size_t privateBytes = std::min<std::size_t>(
        {extra, inExtra, bytesFrom(incoming.size(), inSize), bytesFrom(target.size(), size)});
    if (privateBytes > 0)
        std::memmove(target.data() + size, incoming.data() + inSize, privateBytes);
    // privateBytes is returned so the caller can tell whether the whole private part arrived.
    return {true, privateBytes};
}

}  // namespace vem
