// Opening a printer the way the property sheets do, and the settings record file.
#include "tools/vemconfig/session.h"

#include <cstdio>
#include <fstream>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/paper_stock_edit.h"
#include "settings/paper_stocks.h"
#include "settings/printer_properties.h"
#include "spooler/host_printer.h"
#include "tools/vemconfig/options.h"

namespace vem::config {

namespace {

// The largest settings record file taken; records are 2968 bytes, applications' a little more.
constexpr std::size_t kMaxRecordFileBytes = 65536;

std::optional<std::vector<uint8_t>> readRecordFile(const std::filesystem::path& path) {
    return platform::readWholeFile(path, kMaxRecordFileBytes);
}

}  // namespace

std::string narrow(std::u16string_view text) {
    return platform::toAnsi(text);
}

std::u16string widen(std::string_view text) {
    return platform::fromAnsi(text);
}

std::unique_ptr<Session> openSession(std::string_view printerName,
                                     const std::optional<std::filesystem::path>& devmodeFile) {
    auto session = std::make_unique<Session>();
    session->printerName = printerName;
    if (devmodeFile && std::filesystem::exists(*devmodeFile)) {
        auto bytes = readRecordFile(*devmodeFile);
        if (!bytes) {
            fail("cannot read the settings record " + devmodeFile->string());
            return nullptr;
        }
        session->input = std::move(*bytes);
    }
    platform::host::Status status;
    auto printer =
        platform::host::openHostPrinter(platform::hostRoot(), widen(printerName), status);
    if (!printer) {
        fail(status.message());
        return nullptr;
    }
    session->context = LoadSheetContext(std::move(printer), session->input, nullptr, 0);
    if (!session->context) {
        fail("the driver of printer " + std::string(printerName) + " cannot be loaded");
        return nullptr;
    }
    ReadPrinterProperties(*session->context->printer, session->context->properties);
    // A printer gets its first stock list when it is created (the printer event of the interface
    // library); one added without it gets the model's list now, as that event would write it.
    SheetContext& c = *session->context;
    if (!ReadStockList(*c.printer)) {
        StockSheet sheet = stockSheetOf(c);
        if (WriteInitialStockList(sheet, *c.printer)) {
            if (auto stocks = ReadStockList(*c.printer))
                c.deviceData.stockList = std::move(*stocks);
        }
    }
    return session;
}

bool writeSettings(Session& session, const std::filesystem::path& path) {
    const std::size_t size = session.input.empty() ? kDevmodeSize : session.input.size();
    std::vector<uint8_t> out(size, 0);
    if (!session.input.empty()) out = session.input;
    if (!CopySettingsOut(session.context->settings, session.input, out)) return false;
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!file.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

std::optional<std::u16string> lengthOption(std::string_view text, MeasureUnit unit) {
    std::size_t digits = 0;
    while (digits < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == '.' ||
            (digits == 0 && (text[0] == '-' || text[0] == '+')))) {
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    const std::string_view number = text.substr(0, digits), suffix = text.substr(digits);
    std::optional<MeasureUnit> given;
    if (suffix.empty()) given = unit;
    if (suffix == "mm") given = MeasureUnit::Millimetre;
    if (suffix == "cm") given = MeasureUnit::Centimetre;
    if (suffix == "in" || suffix == "inch") given = MeasureUnit::Inch;
    if (!given) return std::nullopt;
    if (*given == unit) return widen(number);
    // Through micrometres into the page's unit, with digits to spare: the page then truncates
    // the text to its own resolution, as it would a typed entry.
    const int64_t um = lengthFromText(widen(number), *given);
    char buffer[48];
    switch (unit) {
        case MeasureUnit::Centimetre:
            std::snprintf(buffer, sizeof buffer, "%.4f", um / 10000.0);
            break;
        case MeasureUnit::Inch:
            std::snprintf(buffer, sizeof buffer, "%.5f", um / 25400.0);
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "%.3f", um / 1000.0);
    }
    return widen(buffer);
}

}  // namespace vem::config
