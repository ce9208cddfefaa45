// The document flow around the pages: start and end of a document, page start, and the escapes
// applications may send.
#pragma once

#include <cstdint>
#include <string_view>

#include "render/device_context.h"

namespace vem {

// DrvStartDoc after the context lookup: properties, capture file, test page rule, paper, and
// for a new job the job-start commands and the language's job setup.
void startDocument(DeviceContext& dc, std::u16string_view documentName, uint32_t jobId);

// DrvStartPage: the surface cleared to white.
void startPage(SURFOBJ& surface);

// DrvEndDoc after the lookup: the job-end commands (not for a repeated job id), the flush, and
// the capture file closed. False when output has failed or a page of the document was skipped.
bool endDocument(DeviceContext& dc);

// DrvEscape after the lookup.
ULONG escape(DeviceContext& dc, ULONG escapeNumber, ULONG inputSize, const void* input,
             ULONG outputSize, void* output);

// The document name of the print system's own test page, which prints with the adaptive
// threshold whatever the settings say.
bool isTestPage(std::u16string_view documentName);

}  // namespace vem
