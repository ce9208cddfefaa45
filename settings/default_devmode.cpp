// The default document settings record of a device.
#include <cstring>

#include "platform/text.h"
#include "settings/document_settings.h"
#include "settings/lengths.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

namespace {

constexpr int16_t kEscPosDensityMax = 8;
constexpr int32_t kEscPosFeedOffset = 20000;  // um
constexpr uint32_t kDefaultPostAction = 1;
constexpr int16_t kLandscapeDirection = 1;

void clearDeviceName(DeviceData& data) {
    std::memset(data.deviceName, 0, sizeof data.deviceName);
}

// The record's device name, kept in DeviceData as 8-bit text when it fits.
std::u16string chooseDeviceName(DeviceData& data, std::optional<std::u16string_view> given) {
    // When no name is given, the stored name is kept and returned. An empty name clears the stored
    // name and returns empty.
    if (!given) return platform::fromAnsi(textView(data.deviceName));
    if (given->empty()) {
        clearDeviceName(data);
        return {};
    }
    // A name of at most 31 units may fit the 32-byte field with its final zero. If the conversion
    // fails, the stored name stays unchanged, but the given name is still returned.
    if (given->size() < sizeof data.deviceName) {
        char ansi[sizeof data.deviceName - 1];
        if (const auto n = platform::toAnsiInto(*given, ansi, sizeof ansi)) {
            // Clearing first leaves zeros after the copied bytes, which ends the name.
            clearDeviceName(data);
            std::memcpy(data.deviceName, ansi, *n);
        }
    }
    return std::u16string(*given);
}

void applyLimits(DeviceData& data, DEVMODEW& dm) {
    // A maxScale of zero means no scaling, so the scale field is dropped. Otherwise dmScale is
    // capped at maxScale.
    if (data.maxScale == 0) {
        dm.dmFields &= ~DM_SCALE;
    } else if (dm.dmScale > data.maxScale) {
        dm.dmScale = saturateTo<int16_t>(data.maxScale);
    }
    if (data.maxCopies < 2) dm.dmFields &= ~DM_COPIES;
    if (data.maxQuality == 0) dm.dmFields &= ~DM_PRINTQUALITY;
    if (data.deviceFlags & kDeviceLowQualityDefault) dm.dmPrintQuality = DMRES_LOW;
    // A device without colour that is raster is forced to monochrome and loses the colour field. A
    // non-raster one instead gets the colour flag set in data itself.
    if (!(data.deviceFlags & kDeviceColour)) {
        if (data.deviceFlags & kDeviceRaster) {
            dm.dmColor = DMCOLOR_MONOCHROME;
            dm.dmFields &= ~DM_COLOR;
        } else {
            data.deviceFlags |= kDeviceColour;
        }
    }
}

void applyLanguage(DeviceData& data, PrivateDevmode& p) {
    const int16_t languages = data.languageDefault;
    // VML is set first so that ZPL, then TSPL, then ESC/POS can override it. With no bit set,
    // languageIndex keeps the template's zero, which is kLanguageVml. ESC/POS also changes data's
    // densityMax and the record's feed offset, which later defaults leave alone.
    if (languages & kPrintLanguageVml) p.languageIndex = kLanguageVml;
    if (languages & kPrintLanguageZpl) {
        p.languageIndex = kLanguageZpl;
    } else if (languages & kPrintLanguageTspl) {
        p.languageIndex = kLanguageTspl;
    } else if (languages & kPrintLanguageEscPos) {
        p.languageIndex = kLanguageEscPos;
        data.densityMax = kEscPosDensityMax;
        p.feedOffset = kEscPosFeedOffset;
    }
}

int32_t defaultPrintWidth(const DeviceData& data) {
    // Falls back from the model default to the first stock's width and then to the device width.
    if (data.printWidthDefault != 0) return data.printWidthDefault;
    if (!data.stockList.empty()) return data.stockList.front().width;
    return data.deviceWidth;
}

void applyModelDefaults(const DeviceData& data, PrivateDevmode& p) {
    p.horizontalOffset = data.shiftH;
    p.verticalOffset = data.shiftV;
    p.ditherMethod = data.ditherDefault;
    p.postAction = data.postActionDefault;
    p.printSpeed = static_cast<uint32_t>(data.speedDefault);
    p.printDensity = static_cast<uint32_t>(data.densityDefault);
    p.paperSaving = static_cast<uint32_t>(data.paperSavingDefault);
    p.watermarkBrightness = data.watermarkBrightnessDefault;
    p.watermarkX = data.watermarkXDefault;
    p.watermarkY = data.watermarkYDefault;
    p.watermarkScale = data.watermarkScaleDefault;
    p.printerType = data.printerTypeDefault;
    p.scalingMode = data.scalingDefault;
    p.printWidth = defaultPrintWidth(data);
    p.lowResEnhance = data.lowResEnhanceDefault;
    p.cutter = 1;
    p.topLogoAlign = 1;
    p.bottomLogoAlign = 1;
}

void applyOutDirection(const DeviceData& data, PrivateDevmode& p) {
    // outDirection 0 and 1 set different bits, and any other value sets neither. The half turn for
    // 1 depends on languageIndex, so applyLanguage must run first.
    if (data.outDirection == 0) {
        p.optionFlags |= kOptionTsplHalfTurn;
    } else if (data.outDirection == 1) {
        p.optionFlags |= kOptionOutDirection1;
        if (p.languageIndex >= kLanguageEscPos && p.languageIndex <= kLanguageZpl) {
            p.optionFlags |= kOptionHalfTurn;
        }
    }
}

void applyDefaultPaper(const DeviceData& data, DEVMODEW& dm, PaperGeometry* geometry) {
    const InstalledPaper paper = GetDefaultPaper(data);
    // Clearing and then setting leaves DM_PAPERSIZE and DM_FORMNAME on and the width and length
    // bits off.
    dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    dm.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
    dm.dmPaperSize = kCustomPaperNumber;
    // The imageable width and height are taken in 64 bits and converted by
    // roundedTenthsOfMillimetre.
    dm.dmPaperWidth = roundedTenthsOfMillimetre(int64_t{paper.imageRight} - paper.imageLeft);
    dm.dmPaperLength = roundedTenthsOfMillimetre(int64_t{paper.imageBottom} - paper.imageTop);
    copyText(dm.dmFormName, textView(paper.name));
    if (geometry) {
        *geometry = {paper.width,    paper.length,     paper.imageLeft,
                     paper.imageTop, paper.imageRight, paper.imageBottom};
    }
}

}  // namespace

void SetDefaultDevmode(DeviceData& data, std::optional<std::u16string_view> deviceName,
                       Devmode& target, PaperGeometry* geometry) {
    // This may rewrite data.deviceName, and it runs before target is reset.
    const std::u16string name = chooseDeviceName(data, deviceName);
    target = devmodeTemplate();
    DEVMODEW& dm = target.dm;
    PrivateDevmode& p = target.priv;
    copyText(dm.dmDeviceName, std::u16string_view(name));
    // applyLimits may change data as well, through its colour flag.
    applyLimits(data, dm);
    p.postAction = kDefaultPostAction;
    p.postActionOccurrence = 0;
    p.postActionInterval = 1;
    applyLanguage(data, p);
    // The template sets kOptionOutDirection1, so both direction bits are cleared here and only
    // applyOutDirection decides them.
    p.optionFlags &= ~(kOptionTsplHalfTurn | kOptionOutDirection1);
    dm.dmOrientation =
        data.printDirection == kLandscapeDirection ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    applyModelDefaults(data, p);
    applyOutDirection(data, p);
    applyDefaultPaper(data, dm, geometry);
}

}  // namespace vem
