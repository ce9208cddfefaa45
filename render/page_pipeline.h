// The page pipeline: a finished page surface through every stage to a packed page, and the
// command hooks of the job phases.
#pragma once

#include <optional>

#include "render/device_context.h"
#include "render/imaging/pack_page.h"
#include "render/imaging/page_raster.h"
#include "render/imaging/stage_status.h"

namespace vem {

struct ProcessedPage {
    Status status;  // why there is no page
    std::optional<PackedPage> page;
};

// Runs every stage on the surface, in their fixed order: grey and adjustments, watermark or
// scaling and halftoning and reduction, mirror, turns, negative, placement, paper saving,
// packing. Only the grey raster and the halftoning result are essential; a later stage that
// cannot get memory is left out and the page goes on without it. The surface's bytes are used
// up: the grey page is written over them, and the packed page may still be held in them, so it
// must not outlive the surface.
ProcessedPage processPage(DeviceContext& dc, const PageSurface& surface);

// The commands of a job phase in the job's language; a language the driver does not speak only
// writes a trace line.
void runCommandHook(DeviceContext& dc, CommandPhase phase);

// DrvSendPage without the entry-point checks: the page of an engine bitmap into printer bytes,
// once per copy. A failure when the page could not be made (no memory, a surface smaller than
// its size: the page does not print, and the device context remembers it for the document's
// end) or when the output has failed or the job was cancelled.
Status sendPage(DeviceContext& dc, SURFOBJ& surface);

}  // namespace vem
