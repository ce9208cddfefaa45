// The watermark: a picture file scaled to the page width, lightened, placed, halftoned and
// merged into the halftoned page. It takes the place of scaling, halftoning and reduction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "render/imaging/page_raster.h"
#include "render/imaging/stage_status.h"
#include "settings/devmode.h"

namespace vem {

// Picture files are untrusted: the file is read only up to this size, and a picture whose
// header declares more pixels (or a longer side) than this is refused before its pixels are
// decoded.
inline constexpr std::size_t kMaxWatermarkFileBytes = std::size_t(64) << 20;
inline constexpr uint64_t kMaxWatermarkPixels = uint64_t(1) << 25;
inline constexpr uint32_t kMaxWatermarkSide = 65535;

// A decoded picture: blue, green, red per pixel, rows from the top, 3 x width bytes per row.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgr;
};

// BMP, PNG, JPEG or GIF (first frame), recognised by content; transparent parts come out white.
// A failure, with `picture` left empty, for anything else, for a truncated or damaged file, or
// beyond the limits above.
Status decodeWatermarkPicture(std::span<const uint8_t> bytes, Picture& picture);
std::optional<Picture> decodeWatermarkPicture(std::span<const uint8_t> bytes);

// Reads the file named by a driver path (see platform::nativePath) and decodes it; the status
// says why it could not (a tool that prints through the driver tells its user before the job).
Status loadWatermarkPicture(std::u16string_view path, Picture& picture);
std::optional<Picture> loadWatermarkPicture(std::u16string_view path);

struct WatermarkSettings {
    std::u16string_view path;  // must outlive the call
    int x = 0;                 // 0..100 %: 0 left, 100 right
    int y = 0;                 // 0..100 %: 0 top, 100 bottom
    int scale = 100;           // % of the page width
    int brightness = 50;       // 50 turns the picture white, 150 keeps it, above 150 darkens
    uint32_t ditherMethod = 0;
    bool savePictures = false;  // "Record Printer Code": intermediate pictures into c:\1
};

// The watermark fields of the settings; `ppFlags` bit 0x8 asks for the diagnostic pictures.
WatermarkSettings watermarkSettings(const Devmode& devmode, uint32_t ppFlags);

// Composes the watermark on the grey page (render resolution) in the page's own buffer: the page
// is halftoned by the DitherMethod and every black dot of the halftoned picture canvas is added.
// The size does not change and the filler is untouched. When the picture cannot be loaded, or
// the canvas cannot be had, the page is left grey and unhalftoned (status NotLoaded or
// NoMemory), so only its pixels of value 0 will print.
Status composeWatermark(PageRaster& grey, const WatermarkSettings& settings);

}  // namespace vem
