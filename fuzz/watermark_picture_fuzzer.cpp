// Arbitrary bytes as a watermark picture file: the decoder must refuse them with a reason or hand
// back a picture of the size it reports, within the watermark's limits, without reading or
// writing out of bounds and without allocating beyond those limits.
//
// Run for a bounded time (clang, the fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target watermark_picture_fuzzer
//   build/fuzz/fuzz/watermark_picture_fuzzer fuzz/corpus/watermark_picture_fuzzer \
//       -max_total_time=60 -rss_limit_mb=2048
#include <cstddef>
#include <cstdint>

#include "render/imaging/watermark.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vem::Picture picture;
    const vem::Status status = vem::decodeWatermarkPicture({data, size}, picture);
    const uint64_t pixels = uint64_t(picture.width) * uint64_t(picture.height);
    if (status.ok()) {
        if (pixels == 0 || pixels > vem::kMaxWatermarkPixels || picture.bgr.size() != 3 * pixels) {
            __builtin_trap();
        }
    } else if (status.message().empty() || !picture.bgr.empty()) {
        __builtin_trap();  // a refusal says why and hands back nothing
    }
    return 0;
}
