// --paper: a stock of the printer by its name, or a size ("72mm x 210mm", "58x200mm", "2x1in",
// or a width alone, "80mm"), laid into the job's settings record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/device_data.h"
#include "settings/paper_stock.h"

namespace vem::print {

// A size in um; a width alone has no length.
struct PaperSize {
    int64_t width = 0;
    std::optional<int64_t> length;
};

// "W x L" or "WxL" with a unit after each number or only after the last (mm, cm, in, pt), or a
// width alone with its unit. Nothing for anything else.
std::optional<PaperSize> parsePaperSize(std::string_view text);

// Lays the paper named by `text` into `record`: a stock of `stocks` by name (exact, else ignoring
// case) by its paper number, else a size as the custom paper. A width alone takes the custom paper
// of that width with the length of the printer's current paper `currentLength` (um) and sets
// `lengthFree`: on continuous paper the job then makes it as long as its pages. False, with
// `error` naming the printer's stocks, when nothing matches or the size does not fit the device.
bool applyPaper(std::string_view text, std::span<const PaperStock> stocks, const DeviceData& data,
                int32_t currentLength, std::vector<uint8_t>& record, bool& lengthFree,
                std::string& error);

}  // namespace vem::print
