// Arbitrary bytes as a picture vemprint prints (PNG, JPEG, GIF, BMP, PNM), within vemprint's
// limits: the header read and the decoding must agree on the size, a decoded picture must be
// complete, and a refusal must say why and hand back nothing.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target picture_fuzzer
//   build/fuzz/fuzz/picture_fuzzer fuzz/corpus/picture_fuzzer -max_total_time=60 -rss_limit_mb=2048
#include <cstddef>
#include <cstdint>

#include "pictures/picture.h"
#include "tools/vemprint/page_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace vem::pictures;
    const std::span<const uint8_t> bytes(data, size);
    PictureHeader header;
    const bool headerOk = readPictureHeader(bytes, vem::print::kPictureLimits, header).ok();
    // The layout from the file's length, so every one is reached without changing the bytes.
    const auto layout = static_cast<PixelLayout>(size % 3);
    DecodedPicture picture;
    const vem::Status status = decodePicture(bytes, vem::print::kPictureLimits, layout, picture);
    if (status.ok()) {
        const uint64_t samples =
            uint64_t(picture.width) * picture.height * (layout == PixelLayout::Grey ? 1 : 3);
        if (!headerOk || header.width != picture.width || header.height != picture.height ||
            picture.pixels.size() != samples) {
            __builtin_trap();
        }
    } else if (status.message().empty() || !picture.pixels.empty()) {
        __builtin_trap();
    }
    return 0;
}
