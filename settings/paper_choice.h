// The paper step of the settings merge (internal to the settings construction).
#pragma once

#include "settings/document_settings.h"

namespace vem {

// Takes the paper an incoming record asks for (`in`, the incoming record laid over the target)
// into `out`: a custom size that fits the device, else a stock of the printer's list by number or
// name, else the stock of the installed paper. Returns the requested paper bits when no paper could
// be taken, 0 otherwise.
MergeResult mergePaper(platform::Printer* printer, const DeviceData& data, const DEVMODEW& in,
                       DEVMODEW& out, PaperGeometry* geometry);

}  // namespace vem
