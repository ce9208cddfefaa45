// The black-and-white methods behind halftoneInPlace, one file each; internal to the stage.
#pragma once

#include "render/imaging/halftone.h"

namespace vem::halftone {

// Error diffusion with the kernel of `method` (one of the six diffusion methods).
Status diffuseError(PageRaster& raster, Halftone method);

void orderedDither(PageRaster& raster);

void fixedThreshold(PageRaster& raster);

Status adaptiveThreshold(PageRaster& raster);

}  // namespace vem::halftone

namespace vem {

// The pixel work of reducePage into a target of source / factor that the caller allocated.
void reduceInto(const PageRaster& source, PageRaster& target, int factor);

}  // namespace vem
