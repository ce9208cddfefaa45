// The installed paper: stored as "InstalledForm", derived from a stock, or the default paper.
#include <cstring>

#include "platform/errors.h"
#include "platform/printer.h"
#include "settings/lengths.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

namespace {

// The paper a printer without any stock list uses: a 78.6 x 130 mm gap label.
InstalledPaper builtInPaper() {
    // Value-initialised, so the left and top image edges, the gap offset, the stock speed and the
    // stock density are all 0, and the image area covers the whole label; lengths are micrometres,
    // so 78.6 mm is 78600.
    InstalledPaper paper{};
    copyText(paper.name, u"USER");
    paper.width = 78600;
    paper.length = 130000;
    paper.imageRight = paper.width;
    paper.imageBottom = paper.length;
    paper.stockFlags = kStockGapLabel;
    paper.gapHeight = 3000;
    return paper;
}

}  // namespace

// The stored bytes are copied as they stand. A failed read, or a value of any size other than
// kPaperStockSize, returns false and leaves `paper` untouched.
bool ReadInstalledPaper(platform::Printer& printer, InstalledPaper& paper) {
    const auto bytes = platform::readBinary(printer, kInstalledPaperValue, kPaperStockSize);
    if (!bytes || bytes->size() != kPaperStockSize) return false;
    std::memcpy(&paper, bytes->data(), kPaperStockSize);
    return true;
}

// The whole record is written as one binary value; true only when setData reports kErrorSuccess.
bool WriteInstalledPaper(platform::Printer& printer, const InstalledPaper& paper) {
    return printer.setData(kInstalledPaperValue, platform::kRegBinary, &paper, kPaperStockSize) ==
           platform::kErrorSuccess;
}

InstalledPaper installedPaperFromStock(const PaperStock& stock) {
    InstalledPaper paper{};
    std::memcpy(paper.name, stock.name, sizeof paper.name);
    paper.width = stock.width;
    paper.length = stock.length;
    paper.imageLeft = stock.leftMargin;
    paper.imageTop = stock.topMargin;
    // The right and bottom image edges are measured from the left and top, so each margin is taken
    // off the paper's size. For example, width 78600 with a right margin of 2000 gives 76600,
    // saturated so stored values cannot overflow.
    paper.imageRight = subtractLengths(stock.width, stock.rightMargin);
    paper.imageBottom = subtractLengths(stock.length, stock.bottomMargin);
    paper.stockFlags = stock.stockFlags;
    paper.gapHeight = stock.gapHeight;
    paper.gapOffset = stock.gapOffset;
    paper.stockSpeed = stock.stockSpeed;
    paper.stockDensity = stock.stockDensity;
    return paper;
}

InstalledPaper GetDefaultPaper(const DeviceData& data) {
    // With a stock list, the default is its first entry.
    if (data.stockList.empty()) return builtInPaper();
    return installedPaperFromStock(data.stockList.front());
}

void PaperFromStockNumber(const DeviceData& data, int32_t number, InstalledPaper& current) {
    // Formed in 64 bits so that a number near INT32_MIN cannot overflow. kFirstStockNumber maps to
    // entry 0, and any number outside the list leaves `current` as it was.
    const int64_t index = int64_t{number} - kFirstStockNumber;
    if (index < 0 || index >= static_cast<int64_t>(data.stockList.size())) return;
    current = installedPaperFromStock(data.stockList[static_cast<std::size_t>(index)]);
}

}  // namespace vem
