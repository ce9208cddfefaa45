// Building, releasing and copying out the sheet's working record.
#include "ui/sheet_context.h"

#include <algorithm>
#include <cstring>

#include "settings/device_data_file.h"
#include "settings/lengths.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "settings/usb_device_id.h"
#include "ui/ui_strings.h"

namespace vem {

namespace {

// The public part of a record from outside as far as it really has it; the rest reads 0.
DEVMODEW publicPartOf(std::span<const uint8_t> record) {
    // Zero-filling first means a short record gives 0 for every field it lacks, so dmFields and
    // the paper fields can be tested without reading past the caller's bytes.
    DEVMODEW dm{};
    // At most sizeof(DEVMODEW) bytes are taken, so a record with a larger public part or with a
    // private part contributes only the public fields.
    std::memcpy(&dm, record.data(), std::min(record.size(), sizeof dm));
    return dm;
}

// The settings are built in layers: the driver default, then the printer's stored record, then the
// caller's record, with each later merge overriding. mergeResult keeps only the last merge that
// ran. The USB device id is applied after both merges, so they cannot overwrite it.
void mergeSettings(SheetContext& c, std::u16string_view name, std::span<const uint8_t> input) {
    platform::Printer& printer = *c.printer;
    SetDefaultDevmode(c.deviceData, name, c.settings);
    if (const auto info = printer.printerInfo(); info && !info->devmode.empty()) {
        c.mergeResult = MergeDevmode(&printer, &c.deviceData, info->devmode, &c.settings);
    }
    if (!input.empty()) {
        c.mergeResult = MergeDevmode(&printer, &c.deviceData, input, &c.settings);
    }
    ApplyUsbDeviceId(printer, c.settings);
}

// The installed paper comes from the printer, or else the device data's default. A caller's record
// then replaces it, by stock number when DM_PAPERSIZE is set, or else by its own dimensions
// multiplied by 100. For example, dmPaperWidth 2100 gives a width of 210000.
void chooseCurrentPaper(SheetContext& c, std::span<const uint8_t> input) {
    if (!ReadInstalledPaper(*c.printer, c.currentPaper)) {
        c.currentPaper = GetDefaultPaper(c.deviceData);
    }
    if (!input.empty()) {
        const DEVMODEW requested = publicPartOf(input);
        if (requested.dmFields & DM_PAPERSIZE) {
            PaperFromStockNumber(c.deviceData, requested.dmPaperSize, c.currentPaper);
        } else {
            c.currentPaper.width = requested.dmPaperWidth * 100;
            c.currentPaper.length = requested.dmPaperLength * 100;
        }
    }
    const InstalledPaper& p = c.currentPaper;
    // The record's width and length are set from the imageable area, not from the sheet size. The
    // 64-bit subtraction cannot overflow, and saturateTo clamps the result to int16. For example,
    // imageLeft 4000 and imageRight 206000 give 2020.
    c.settings.dm.dmPaperWidth = saturateTo<int16_t>((int64_t{p.imageRight} - p.imageLeft) / 100);
    c.settings.dm.dmPaperLength = saturateTo<int16_t>((int64_t{p.imageBottom} - p.imageTop) / 100);
}

}  // namespace

// The printer is passed as a raw pointer, so the context keeps ownership of it.
StockSheet stockSheetOf(SheetContext& c) {
    return StockSheet{c.printer.get(), c.printerName, c.settings,
                      c.currentPaper,  c.deviceData,  c.sheetFlags};
}

// Only the first kRecordSizesEnd bytes are read here. The span's length is whatever the record
// states: dmSize 220 with dmDriverExtra 2748 gives 2968 bytes. A null pointer gives an empty span,
// which callers treat as no record.
std::span<const uint8_t> declaredRecord(const void* record) {
    if (!record) return {};
    DEVMODEW sizes{};
    std::memcpy(&sizes, record, kRecordSizesEnd);
    const std::size_t size = std::size_t{sizes.dmSize} + sizes.dmDriverExtra;
    return {static_cast<const uint8_t*>(record), size};
}

std::unique_ptr<SheetContext> LoadSheetContext(std::unique_ptr<platform::Printer> printer,
                                               std::span<const uint8_t> input, uint32_t* messageId,
                                               uint32_t flags) {
    std::u16string name;
    std::optional<DeviceData> data;
    // A null printer leaves data empty and fails in the same way as a failed load.
    if (printer) data = LoadPrinterDeviceData(*printer, uiModule(), &name);
    if (!data) {
        if (messageId) *messageId = ui_text::kNoMemory;
        return nullptr;
    }
    auto c = std::make_unique<SheetContext>();
    c->printer = std::move(printer);
    c->inputSettings = input;
    c->properties.ppFlags = kInterfacePropertiesPreset;
    c->deviceData = std::move(*data);
    if (const auto info = c->printer->printerInfo()) c->printerName = info->name;
    // The stock list is replaced before merging and choosing paper, so PaperFromStockNumber uses
    // the printer's list.
    if (auto stocks = ReadStockList(*c->printer)) c->deviceData.stockList = std::move(*stocks);

    // This order is required: chooseCurrentPaper overwrites the dmPaperWidth and dmPaperLength
    // that the merge set.
    mergeSettings(*c, name, input);
    chooseCurrentPaper(*c, input);
    if (flags & kLoadHelpFile) {
        if (const auto driver = c->printer->driverInfo()) c->helpFile = driver->helpFile;
    }
    if (flags & kLoadCommonSheet) c->commonSheet = std::make_unique<COMPROPSHEETUI>();
    return c;
}

// Destroying the context releases each member it owns, including the printer wrapper and the
// common sheet.
void ReleaseSheetContext(std::unique_ptr<SheetContext> context) {
    context.reset();
}

// With no input, the whole kDevmodeSize record is copied, but only when the output holds all of
// it. With input, the public part and the private part each take the smaller of the input's size
// and our own. For example, input 156/0 against our 220/2748 gives 156/0, so only 156 bytes are
// adapted.
bool CopySettingsOut(const Devmode& settings, std::span<const uint8_t> input,
                     std::span<uint8_t> output) {
    const auto* own = reinterpret_cast<const uint8_t*>(&settings);
    if (input.empty()) {
        if (output.size() < kDevmodeSize) return false;
        std::memcpy(output.data(), own, kDevmodeSize);
        return true;
    }
    if (input.size() < kRecordSizesEnd || output.size() < kRecordSizesEnd) return false;
    const DEVMODEW in = publicPartOf(input);
    DEVMODEW header{};
    // The header starts from the output's own bytes, so the fields before the sizes, such as
    // dmDeviceName, stay as the output held them. Only the sizes and versions are chosen here.
    std::memcpy(&header, output.data(), kRecordSizesEnd);
    const bool smallerPublic = in.dmSize < settings.dm.dmSize;
    header.dmSize = smallerPublic ? in.dmSize : settings.dm.dmSize;
    header.dmSpecVersion = smallerPublic ? in.dmSpecVersion : settings.dm.dmSpecVersion;
    const bool smallerPrivate = in.dmDriverExtra < settings.dm.dmDriverExtra;
    header.dmDriverExtra = smallerPrivate ? in.dmDriverExtra : settings.dm.dmDriverExtra;
    header.dmDriverVersion = smallerPrivate ? in.dmDriverVersion : settings.dm.dmDriverVersion;
    std::memcpy(output.data(), &header, kRecordSizesEnd);
    // The target is clipped to the output span, so a declared size larger than the buffer still
    // never writes past it.
    const std::size_t declared = std::size_t{header.dmSize} + header.dmDriverExtra;
    const auto target = output.first(std::min(output.size(), declared));
    return AdaptDevmodeSize({own, kDevmodeSize}, target).adapted;
}

}  // namespace vem
