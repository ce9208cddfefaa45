// Long receipts on continuous paper: the job asks for a custom paper as long as its longest page
// needs, so a page prints as one piece instead of being cut at the stock's length.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "settings/device_data.h"
#include "tools/vemprint/command_line.h"
#include "tools/vemprint/page_source.h"

namespace vem::print {

// What the job's pages need, in the units the record speaks.
struct LengthRequest {
    bool requested = false;
    int16_t paperWidth = 0;   // 0.1 mm
    int16_t paperLength = 0;  // 0.1 mm
    bool cut = false;         // a page is longer than the longest paper the device takes
    bool turned = false;      // the job was made landscape for its landscape PDF pages
    PaperLayout layout;       // the paper as the driver will see it
};

// When the printer's current paper is continuous, works out the custom paper (the document's
// printable width, and as long as the longest page at the scale it will be drawn at: its rows
// on a portrait page, its columns on a landscape one, which the driver turns to run along the
// paper) from the settings the driver will build out of `record`, and lays it into the record.
// With `turnLandscapePdf`, a portrait job whose pages are all landscape PDF pages is made
// landscape first: a document laid out sideways is read along a receipt, not shrunk to its width
// (pictures stay as they are: a wide picture on a receipt is a logo or a banner across it).
// Nothing changes for labels, or a printer whose device description cannot be read (the driver
// then reports that itself). The caller leaves it out when the user named a paper.
LengthRequest requestPaperLength(platform::Printer& printer, std::vector<uint8_t>& record,
                                 std::u16string_view deviceName, std::span<const PageExtent> pages,
                                 Fit fit, bool turnLandscapePdf = false);
// The same with the printer's device description read already (nullptr when it cannot be read).
LengthRequest requestPaperLength(platform::Printer& printer, const DeviceData* data,
                                 std::vector<uint8_t>& record, std::u16string_view deviceName,
                                 std::span<const PageExtent> pages, Fit fit,
                                 bool turnLandscapePdf = false);

// Whether the job may be turned for its pages: the user neither set dmOrientation nor gave a
// record file of an application's settings.
bool mayTurnForPages(const PrintOptions& options);

// The paper of the settings the driver will build out of `record`: continuous or of a fixed
// length, portrait or landscape. Portrait paper of a fixed length when the printer's device
// description cannot be read (`data` nullptr).
PaperLayout paperLayout(platform::Printer& printer, const DeviceData* data,
                        std::span<const uint8_t> record, std::u16string_view deviceName);

// The paper length in 0.1 mm whose printable part holds `rows` rows at `dpi` once the device's top
// and bottom margins (um) are taken off: the least length the driver's rounding turns into at
// least that many rows.
int64_t lengthForRows(int64_t rows, uint32_t dpi, int64_t marginsUm);

}  // namespace vem::print
