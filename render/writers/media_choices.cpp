// Media, speed and density choices shared by the label languages.
#include "render/writers/media_choices.h"

namespace vem {

// The paper's value wins whenever it is not 0, even when the document also has one. A negative
// paper value is returned as it is.
int64_t paperOrDocument(int32_t paperValue, uint32_t documentValue, int64_t fallback) {
    if (paperValue != 0) return paperValue;
    if (documentValue != 0) return documentValue;
    return fallback;
}

std::optional<bool> thermalTransferChoice(const Devmode& settings, const InstalledPaper& paper) {
    const uint32_t mode = settings.priv.printMode;
    // A printMode above 2 sends nothing, even for a paper that has its own speed.
    if (mode > 2) return std::nullopt;
    // A stockSpeed that is not 0 marks a paper with its own settings, and such a paper's
    // thermal-transfer flag overrides printModes 1 and 2.
    if (paper.stockSpeed != 0) return (paper.stockFlags & kStockThermalTransfer) != 0;
    if (mode == 0) return std::nullopt;
    return mode == 2;
}

}  // namespace vem
