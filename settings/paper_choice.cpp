// Choosing the paper of a merged settings record.
#include "settings/paper_choice.h"

#include "settings/lengths.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

namespace {

constexpr uint32_t kPaperBits = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
constexpr uint32_t kCustomSizeBits = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
constexpr int32_t kMinCustomLength = 10000;  // 10 mm
constexpr std::u16string_view kCustomPaperName = u"USER";

struct Size {
    int32_t width;
    int32_t length;
};

// The record's paper size when it is a usable custom size: at least 10 mm each way, and fitting
// the device as it is or turned by 90 degrees.
std::optional<Size> customSize(const DeviceData& data, const DEVMODEW& in) {
    const Size size{in.dmPaperWidth * 100, in.dmPaperLength * 100};
    if (size.width < kMinCustomLength || size.length < kMinCustomLength) return std::nullopt;
    const bool fits = size.width <= data.deviceWidth && size.length <= data.deviceLength;
    const bool fitsTurned = size.length <= data.deviceWidth && size.width <= data.deviceLength;
    if (!fits && !fitsTurned) return std::nullopt;
    return size;
}

void takeCustomSize(const DEVMODEW& in, Size size, DEVMODEW& out, PaperGeometry* geometry) {
    out.dmPaperWidth = in.dmPaperWidth;
    out.dmPaperLength = in.dmPaperLength;
    out.dmFields = (out.dmFields | kCustomSizeBits) & ~DM_FORMNAME;
    out.dmPaperSize = kCustomPaperNumber;
    copyText(out.dmFormName, u"");
    if (geometry) *geometry = {size.width, size.length, 0, 0, size.width, size.length};
}

PaperStock numbered(const std::vector<PaperStock>& list, std::size_t index, int32_t number) {
    PaperStock stock = list[index];
    stock.stockNumber = number;
    return stock;
}

std::optional<PaperStock> requestedStock(const std::vector<PaperStock>& list, const DEVMODEW& in) {
    if ((in.dmFields & DM_PAPERSIZE) && in.dmPaperSize > kCustomPaperNumber) {
        const std::size_t index = static_cast<std::size_t>(in.dmPaperSize - kCustomPaperNumber);
        if (index < list.size() && (list[index].stockFlags & kStockSelectable)) {
            return numbered(list, index, in.dmPaperSize);
        }
    } else if (in.dmFields & DM_FORMNAME) {
        const std::u16string_view name = textView(in.dmFormName);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if ((list[i].stockFlags & kStockSelectable) && textEquals(list[i].name, name)) {
                return numbered(list, i, kFirstStockNumber + static_cast<int32_t>(i));
            }
        }
    }
    return std::nullopt;
}

// The stock of the paper loaded in the printer, else entry 0. Entry 0 is the custom paper and is
// numbered as such: the number stored with it is whatever it was last given (0 in a list fresh
// from the model), and a record asking for the custom paper must get 256 back, not that.
PaperStock installedStock(platform::Printer& printer, const std::vector<PaperStock>& list) {
    InstalledPaper installed{};
    if (ReadInstalledPaper(printer, installed)) {
        const std::u16string_view name = textView(installed.name);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (textEquals(list[i].name, name)) {
                return numbered(list, i, kFirstStockNumber + static_cast<int32_t>(i));
            }
        }
    }
    return numbered(list, 0, kCustomPaperNumber);
}

void takeStock(const PaperStock& stock, DEVMODEW& out, PaperGeometry* geometry) {
    out.dmFields = (out.dmFields & ~(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE | DM_FORMNAME;
    out.dmPaperSize = saturateTo<int16_t>(stock.stockNumber);
    out.dmPaperWidth = roundedTenthsOfMillimetre(stock.width);
    out.dmPaperLength = roundedTenthsOfMillimetre(stock.length);
    copyText(out.dmFormName, textView(stock.name));
    if (geometry) {
        *geometry = {stock.width,
                     stock.length,
                     stock.leftMargin,
                     stock.topMargin,
                     subtractLengths(stock.width, stock.rightMargin),
                     subtractLengths(stock.length, stock.bottomMargin)};
    }
}

}  // namespace

MergeResult mergePaper(platform::Printer* printer, const DeviceData& data, const DEVMODEW& in,
                       DEVMODEW& out, PaperGeometry* geometry) {
    const uint32_t requested = in.dmFields & kPaperBits;
    if ((requested & kCustomSizeBits) == kCustomSizeBits &&
        (in.dmPaperSize == 0 || in.dmPaperSize == kCustomPaperNumber)) {
        if (const auto size = customSize(data, in)) {
            takeCustomSize(in, *size, out, geometry);
            return 0;
        }
    }
    if (!(requested & (DM_PAPERSIZE | DM_FORMNAME)) || !printer) return requested;
    const auto list = ReadStockList(*printer);
    if (!list) return requested;
    std::optional<PaperStock> stock = requestedStock(*list, in);
    if (!stock || textEquals(stock->name, kCustomPaperName))
        stock = installedStock(*printer, *list);
    // The custom paper takes the document's own size, as long as that size is usable at all.
    if (stock->stockNumber == kCustomPaperNumber) {
        if (const auto size = customSize(data, in)) {
            stock->width = size->width;
            stock->length = size->length;
        }
    }
    takeStock(*stock, out, geometry);
    return 0;
}

}  // namespace vem
