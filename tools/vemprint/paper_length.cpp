// Working out the custom paper length of a job on continuous paper.
#include "tools/vemprint/paper_length.h"

#include <algorithm>
#include <climits>

#include "settings/device_data_file.h"
#include "settings/document_settings.h"
#include "settings/lengths.h"
#include "settings/paper_stocks.h"
#include "settings/record_fields.h"
#include "settings/text.h"

namespace vem::print {

namespace {

constexpr uint32_t kStockContinuous = 0x4;
constexpr uint32_t kStockUnfixedContinuous = 0x8;
constexpr int64_t kMinPaper = 100;  // 0.1 mm: the shortest custom paper the driver takes
constexpr int16_t kLandscape = 2;

// The stock flags of the paper loaded in the printer, as the driver finds them at document start.
uint32_t currentStockFlags(platform::Printer& printer, const DeviceData& data) {
    InstalledPaper paper{};
    if (!ReadInstalledPaper(printer, paper)) paper = GetDefaultPaper(data);
    if (auto stock = FindStockByName(printer, textView(paper.name))) return stock->stockFlags;
    if (auto list = ReadStockList(printer)) return list->front().stockFlags;
    return paper.stockFlags;
}

bool isContinuous(platform::Printer& printer, const DeviceData& data) {
    return currentStockFlags(printer, data) & (kStockContinuous | kStockUnfixedContinuous);
}

bool isLandscape(const Devmode& doc) {
    return doc.dm.dmOrientation == 2 || doc.dm.dmOrientation == 4;
}

bool landscapePdf(const PageExtent& e) {
    return e.unitsPerInch > 0 && e.width > e.height;
}

bool setNumber(std::vector<uint8_t>& record, std::string_view field, int64_t value) {
    std::string error;
    return applyFieldChange(record, {findRecordField(field), value, {}}, error);
}

}  // namespace

int64_t lengthForRows(int64_t rows, uint32_t dpi, int64_t marginsUm) {
    const int64_t printable = (254 * rows - 127 + dpi - 1) / dpi;
    return printable + (marginsUm + 99) / 100;
}

bool mayTurnForPages(const PrintOptions& options) {
    return !options.devmodeFile &&
           std::none_of(options.changes.begin(), options.changes.end(), [](const FieldChange& c) {
               return c.field->name == std::string_view("dmOrientation");
           });
}

PaperLayout paperLayout(platform::Printer& printer, const DeviceData* data,
                        std::span<const uint8_t> record, std::u16string_view deviceName) {
    if (!data) return {};
    // Building settings adjusts the description it is given (limits, language): a copy of its
    // own, as the driver builds them from a description of its own.
    DeviceData device = *data;
    const Devmode doc = BuildDocumentSettings(printer, device, deviceName, record);
    return {isContinuous(printer, device), isLandscape(doc)};
}

LengthRequest requestPaperLength(platform::Printer& printer, std::vector<uint8_t>& record,
                                 std::u16string_view deviceName, std::span<const PageExtent> pages,
                                 Fit fit, bool turnLandscapePdf) {
    const auto data = LoadPrinterDeviceData(printer, nullptr);
    return requestPaperLength(printer, data ? &*data : nullptr, record, deviceName, pages, fit,
                              turnLandscapePdf);
}

LengthRequest requestPaperLength(platform::Printer& printer, const DeviceData* data,
                                 std::vector<uint8_t>& record, std::u16string_view deviceName,
                                 std::span<const PageExtent> pages, Fit fit,
                                 bool turnLandscapePdf) {
    LengthRequest request;
    if (!data || pages.empty()) return request;
    PaperGeometry paper;
    DeviceData copy = *data;  // adjusted by the settings built from it, as in paperLayout
    data = &copy;
    const Devmode doc = BuildDocumentSettings(printer, copy, deviceName, record, &paper);
    request.layout = {isContinuous(printer, copy), isLandscape(doc)};
    if (!request.layout.continuous) return request;
    if (!request.layout.landscape && turnLandscapePdf &&
        std::all_of(pages.begin(), pages.end(), landscapePdf) &&
        setNumber(record, "dmOrientation", kLandscape)) {
        request.turned = request.layout.landscape = true;
    }
    // The printable width as the driver computes it, and the custom paper that keeps it.
    const int64_t left = std::max(paper.imageLeft, data->marginLeft);
    const int64_t right = std::min<int64_t>(paper.imageRight, paper.width - data->marginRight);
    const int64_t printable = right - left;
    const int64_t width = (printable + data->marginLeft + data->marginRight) / 100;
    const uint32_t dpi = uint32_t(doc.priv.lowResEnhance + 1) * data->rasterDpiX;
    if (printable <= 0 || dpi == 0 || width < kMinPaper || width > INT16_MAX) return request;
    // The surface's side across the paper; the one along it is what is being worked out.
    const auto across = int32_t(dotsFromMicrometres(dpi, printable));
    const uint32_t logPixels = dpi * uint32_t(std::max<int16_t>(doc.dm.dmScale, 1)) / 100;
    const bool landscape = request.layout.landscape;
    int64_t along = 1;
    for (const PageExtent& e : pages) {
        const PageFit f = fitPage(e, fit, request.layout, landscape ? 0 : across,
                                  landscape ? across : 0, logPixels);
        along = std::max(along, landscape ? f.left + coveredColumns(e, f.scale)
                                          : f.top + coveredRows(e, f.scale));
    }
    const int64_t longest = std::min<int64_t>(INT16_MAX, data->deviceLength / 100);
    const int64_t wanted = lengthForRows(std::min<int64_t>(along, 1 << 30), dpi,
                                         int64_t(data->marginTop) + data->marginBottom);
    const int64_t length = std::clamp(wanted, kMinPaper, std::max(longest, kMinPaper));
    request.cut = wanted > length;
    request.paperWidth = int16_t(width);
    request.paperLength = int16_t(length);
    request.requested = setNumber(record, "dmPaperSize", kCustomPaperNumber) &&
                        setNumber(record, "dmPaperWidth", width) &&
                        setNumber(record, "dmPaperLength", length);
    return request;
}

}  // namespace vem::print
