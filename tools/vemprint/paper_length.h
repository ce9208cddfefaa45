// Long receipts on continuous paper: the job asks for a custom paper as long as its longest page
// needs, so a page prints as one piece instead of being cut at the stock's length.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "tools/vemprint/command_line.h"
#include "tools/vemprint/page_source.h"

namespace vem::print {

// What the job's pages need, in the units the record speaks.
struct LengthRequest {
    bool requested = false;
    int16_t paperWidth = 0;   // 0.1 mm
    int16_t paperLength = 0;  // 0.1 mm
    bool cut = false;         // a page is longer than the longest paper the device takes
};

// When the printer's current paper is continuous and the job prints portrait, works out the
// custom paper (the document's printable width, the longest page's length at the scale it will be
// drawn at) from the settings the driver will build out of `record`, and lays it into the record.
// Nothing changes for labels, landscape jobs, or a printer whose device description cannot be read
// (the driver then reports that itself). The caller leaves it out when the user named a paper.
LengthRequest requestPaperLength(platform::Printer& printer, std::vector<uint8_t>& record,
                                 std::u16string_view deviceName, std::span<const PageExtent> pages,
                                 Fit fit);

// The paper length in 0.1 mm whose printable part holds `rows` rows at `dpi` once the device's top
// and bottom margins (um) are taken off: the least length the driver's rounding turns into at
// least that many rows.
int64_t lengthForRows(int64_t rows, uint32_t dpi, int64_t marginsUm);

}  // namespace vem::print
