// Rules several label languages share for choosing media, speed, density and dot distances.
#pragma once

#include <cstdint>
#include <optional>

#include "settings/devmode.h"
#include "settings/lengths.h"
#include "settings/paper_stock.h"

namespace vem {

// The paper's own value when it has one (not 0), else the document's, else `fallback`.
int64_t paperOrDocument(int32_t paperValue, uint32_t documentValue, int64_t fallback = 0);

// Thermal transfer (true) or direct thermal (false), or nothing to send. Only for printMode 0
// to 2: a paper with its own speed decides by its thermal-transfer flag; otherwise printMode 1
// is direct thermal, 2 thermal transfer and 0 the printer's own setting.
std::optional<bool> thermalTransferChoice(const Devmode& settings, const InstalledPaper& paper);

}  // namespace vem
