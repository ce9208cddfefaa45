// Arbitrary bytes as a file of printer bytes handed to a preview, in each of the four languages:
// a decoder either refuses them with a reason or gives pages whose sizes match their bits,
// within the decoders' limits, and the paper strip of those pages draws without reading or
// writing out of bounds.
//
// Run for a bounded time (clang, the fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target decoders_fuzz
//   build/fuzz/fuzz/decoders_fuzz fuzz/corpus/decoders_fuzz -max_total_time=60 -rss_limit_mb=2048
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoders/preview.h"
#include "decoders/stream_preview.h"

namespace {

// Strips up to this many pixels are drawn row by row; larger ones only laid out.
constexpr std::size_t kDrawnPixels = std::size_t{1} << 22;

void check(const vem::PrintedPages& printed) {
    if (!printed.ok()) {
        if (!printed.pages.empty()) __builtin_trap();  // a refusal hands back nothing
        return;
    }
    std::size_t bytes = 0;
    for (const vem::BitPlane& page : printed.pages) {
        if (page.bits.size() != page.bytesPerRow * page.rows || page.bits.empty()) __builtin_trap();
        bytes += page.bits.size();
    }
    if (bytes > vem::kMaxDecodedBytes) __builtin_trap();
    const vem::PreviewStrip strip(printed.pages);
    if (strip.width() * strip.height() > kDrawnPixels) return;
    std::vector<vem::PreviewColour> line(strip.width());
    for (std::size_t y = 0; y < strip.height(); ++y) strip.row(y, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> stream(data, size);
    // The same bytes as the hand-over record of a VML reference, so both sides are exercised.
    const std::vector<std::vector<uint8_t>> records = {{data, data + size}};
    for (uint32_t index = 0; index < 4; ++index) {
        check(vem::printedPages(stream, *vem::printerLanguageOfIndex(index), records));
    }
    (void)vem::sniffPrinterLanguage(stream);
    return 0;
}
