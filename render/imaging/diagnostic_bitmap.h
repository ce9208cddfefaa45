// Diagnostic pictures of the page as top-down BMP files, written into the fixed folder "c:\1"
// (on Linux <root>/c/1) when the printer's "Record Printer Code" property is on. A picture that
// cannot be written is skipped silently; the functions only report whether it was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/imaging/page_raster.h"

namespace vem {

inline constexpr std::u16string_view kDiagnosticFolder = u"c:\\1";

// PathFileExistsW on the folder: the pipeline saves the page only when it exists.
bool diagnosticFolderExists();

// "c:\1\<stem>_job<job>_page<page>.bmp", e.g. "c:\1\origin_job3_page1.bmp".
std::u16string diagnosticPagePath(std::u16string_view stem, int32_t job, int32_t page);

// A top-down 24-bit BMP of width x height pixels in blue, green, red order, rows `rowDistance`
// bytes apart.
bool saveBitmap24(std::u16string_view path, const uint8_t* bgr, int32_t width, int32_t height,
                  std::size_t rowDistance);

// The untouched page surface as a top-down 24-bit BMP.
bool saveSurfaceBitmap(std::u16string_view path, const PageSurface& surface);

// The raster as a top-down 8-bit greyscale BMP (a 256-entry grey palette).
bool saveGreyBitmap(std::u16string_view path, const PageRaster& raster);

}  // namespace vem
