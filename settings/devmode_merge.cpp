// Merging a settings record from outside (an application, the printer's stored defaults) into the
// driver's record, field by field.
#include <cstring>

#include "settings/document_settings.h"
#include "settings/paper_choice.h"
#include "settings/text.h"

namespace vem {

namespace {

// Covers the public and private parts together, and the span's length is sizeof the whole record
// rather than its dmSize. AdaptDevmodeSize can therefore lay an incoming private part into priv.
std::span<uint8_t> bytesOf(Devmode& record) {
    return {reinterpret_cast<uint8_t*>(&record), sizeof record};
}

// Returns 0 when the field was not requested or was taken, and DM_ORIENTATION when it was
// requested with a value other than portrait or landscape. out is written only on success; the
// helpers below follow the same pattern.
MergeResult mergeOrientation(const DEVMODEW& in, DEVMODEW& out) {
    if (!(in.dmFields & DM_ORIENTATION)) return 0;
    if (in.dmOrientation != DMORIENT_PORTRAIT && in.dmOrientation != DMORIENT_LANDSCAPE) {
        return DM_ORIENTATION;
    }
    out.dmOrientation = in.dmOrientation;
    out.dmFields |= DM_ORIENTATION;
    return 0;
}

MergeResult mergeScale(const DeviceData& data, const DEVMODEW& in, DEVMODEW& out) {
    // When maxScale is 0, a requested scale is ignored without being reported as refused.
    if (!(in.dmFields & DM_SCALE) || data.maxScale == 0) return 0;
    if (in.dmScale < 1 || in.dmScale > data.maxScale) return DM_SCALE;
    out.dmScale = in.dmScale;
    out.dmFields |= DM_SCALE;
    return 0;
}

MergeResult mergeCopies(const DeviceData& data, const DEVMODEW& in, DEVMODEW& out) {
    if (!(in.dmFields & DM_COPIES)) return 0;
    // The value must lie in 1..maxCopies, so with a maxCopies of 0 every requested copy count is
    // refused.
    if (in.dmCopies < 1 || in.dmCopies > data.maxCopies) return DM_COPIES;
    out.dmCopies = in.dmCopies;
    out.dmFields |= DM_COPIES;
    return 0;
}

MergeResult mergeQuality(const DeviceData& data, const DEVMODEW& in, DEVMODEW& out) {
    if (!(in.dmFields & DM_PRINTQUALITY)) return 0;
    const int16_t quality = in.dmPrintQuality;
    // Only 203, 300 and -4..-1 are known values. For example, 600 is refused, and so is any value
    // at all when maxQuality is 0.
    const bool known = quality == 203 || quality == 300 || (quality >= -4 && quality <= -1);
    if (data.maxQuality == 0 || !known) return DM_PRINTQUALITY;
    out.dmPrintQuality = quality;
    out.dmFields |= DM_PRINTQUALITY;
    return 0;
}

MergeResult mergeColour(const DeviceData& data, const DEVMODEW& in, DEVMODEW& out) {
    if (!(in.dmFields & DM_COLOR)) return 0;
    const bool colourDevice = data.deviceFlags & kDeviceColour;
    const bool raster = data.deviceFlags & kDeviceRaster;
    // A colour device takes colour, and takes monochrome only when it is also raster. A non-raster
    // colour device therefore refuses monochrome.
    if (colourDevice &&
        (in.dmColor == DMCOLOR_COLOR || (in.dmColor == DMCOLOR_MONOCHROME && raster))) {
        out.dmColor = in.dmColor;
        out.dmFields |= DM_COLOR;
        return 0;
    }
    // A monochrome device is monochrome whatever the record says.
    if (!colourDevice && in.dmColor == DMCOLOR_MONOCHROME) return 0;
    // Reached for colour on a monochrome device, for monochrome on a non-raster colour device, or
    // for any other dmColor value.
    return DM_COLOR;
}

// The private part is taken only when the incoming record brought all of it, with our signature
// and version; the adapted copy alone cannot tell, as it keeps the target's sizes.
bool privatePartUsable(std::span<const uint8_t> incoming, const AdaptResult& adapted,
                       const PrivateDevmode& laid) {
    uint16_t extra = 0;
    // AdaptDevmodeSize has already checked that incoming is at least kSizesEnd bytes long, so this
    // read stays inside the span.
    std::memcpy(&extra, incoming.data() + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
    return extra == kPrivateDevmodeSize && adapted.privateBytes == kPrivateDevmodeSize &&
           laid.signature == kPrivateSignature && laid.version == kPrivateVersion;
}

// Only the low twelve option bits are merged; higher bits of the incoming optionFlags are dropped.
constexpr uint32_t kMergedOptionFlags = 0xFFF;

void copyPrivate(const PrivateDevmode& in, PrivateDevmode& out) {
    out.optionFlags = in.optionFlags & kMergedOptionFlags;
    out.horizontalOffset = in.horizontalOffset;
    out.verticalOffset = in.verticalOffset;
    out.postAction = in.postAction;
    out.postActionOccurrence = in.postActionOccurrence;
    out.postActionInterval = in.postActionInterval;
    out.feedOffset = in.feedOffset;
    out.ditherMethod = in.ditherMethod;
    out.colorAdjustment = in.colorAdjustment;
    out.printMode = in.printMode;
    out.printSpeed = in.printSpeed;
    out.printDensity = in.printDensity;
    out.paperSaving = in.paperSaving;
    // Texts from outside may lack their terminator; ours always carry one.
    for (std::size_t i = 0; i < kUserCommandCount; ++i) {
        // Each command text is read only up to kUserCommandChars. copyText writes it back within
        // the same bound, with the terminator the existing comment describes.
        copyText(out.userCommands[i], kUserCommandChars,
                 textView(in.userCommands[i], kUserCommandChars));
    }
    out.languageIndex = in.languageIndex;
    copyText(out.watermarkPath, textView(in.watermarkPath));
    out.watermarkX = in.watermarkX;
    out.watermarkY = in.watermarkY;
    out.watermarkScale = in.watermarkScale;
    out.watermarkBrightness = in.watermarkBrightness;
    out.scalingMode = in.scalingMode;
    out.printWidth = in.printWidth;
    out.lowResEnhance = in.lowResEnhance;
    // printerType always comes from the model. The thirteen point-of-sale values run from
    // cashDrawer to feedAfterDistance without a gap.
    constexpr std::size_t kPosBegin = offsetof(PrivateDevmode, cashDrawer);
    constexpr std::size_t kPosEnd = offsetof(PrivateDevmode, feedAfterDistance) + sizeof(int16_t);
    // Guards the single memcpy below: adding, removing or resizing a field inside the range breaks
    // the build instead of copying the wrong bytes.
    static_assert(kPosEnd - kPosBegin == 13 * sizeof(int16_t));
    std::memcpy(reinterpret_cast<uint8_t*>(&out) + kPosBegin,
                reinterpret_cast<const uint8_t*>(&in) + kPosBegin, kPosEnd - kPosBegin);
}

// Returns true and writes the fallback when the member lies outside low..high, both ends included;
// otherwise it leaves the member alone and returns false.
template <typename T>
bool keepInRange(T& member, T fallback, long low, long high) {
    if (member >= low && member <= high) return false;
    member = fallback;
    return true;
}

MergeResult repairColorAdjustment(COLORADJUSTMENT& ca) {
    const COLORADJUSTMENT d = defaultColorAdjustment();
    // A wrong caSize replaces the whole adjustment with the defaults. Otherwise each member is
    // checked on its own: caContrast 150 becomes the default while caBrightness 20 is kept.
    if (ca.caSize != sizeof(COLORADJUSTMENT)) {
        ca = d;
        return kMergeColorAdjustmentReset;
    }
    bool reset = keepInRange(ca.caIlluminantIndex, d.caIlluminantIndex, 0, 8);
    reset |= keepInRange(ca.caRedGamma, d.caRedGamma, 1344, 65000);
    reset |= keepInRange(ca.caGreenGamma, d.caGreenGamma, 1344, 65000);
    reset |= keepInRange(ca.caBlueGamma, d.caBlueGamma, 1344, 65000);
    reset |= keepInRange(ca.caReferenceBlack, d.caReferenceBlack, 0, 4000);
    reset |= keepInRange(ca.caReferenceWhite, d.caReferenceWhite, 6000, 10000);
    reset |= keepInRange(ca.caContrast, d.caContrast, -100, 100);
    reset |= keepInRange(ca.caBrightness, d.caBrightness, -100, 100);
    reset |= keepInRange(ca.caColorfulness, d.caColorfulness, -100, 100);
    reset |= keepInRange(ca.caRedGreenTint, d.caRedGreenTint, -100, 100);
    return reset ? kMergeColorAdjustmentReset : 0;
}

}  // namespace

MergeResult MergeDevmode(platform::Printer* printer, const DeviceData* data,
                         std::span<const uint8_t> incoming, Devmode* target,
                         PaperGeometry* geometry) {
    // With a null data or target pointer, or an empty record, the target is left untouched and 0
    // is returned.
    if (!data || !target || !incoming.data() || incoming.empty()) return 0;
    // The checks read the incoming record as laid over a copy of the target, so a record of
    // another size is seen with the target's values where it has none of its own.
    Devmode laid = *target;
    const AdaptResult adapted = AdaptDevmodeSize(incoming, bytesOf(laid));
    // A record AdaptDevmodeSize does not accept changes nothing and is reported as 0, the same as
    // a full success.
    if (!adapted.adapted) return 0;
    const DEVMODEW& in = laid.dm;
    DEVMODEW& out = target->dm;
    // Every check runs even after one is refused. The results are OR-ed, so the caller sees every
    // refused field at once.
    MergeResult result = mergeOrientation(in, out);
    result |= mergePaper(printer, *data, in, out, geometry);
    result |= mergeScale(*data, in, out);
    result |= mergeCopies(*data, in, out);
    result |= mergeQuality(*data, in, out);
    result |= mergeColour(*data, in, out);
    // The public fields accepted above stay merged even when the private part is refused.
    if (!privatePartUsable(incoming, adapted, laid.priv)) return result;
    copyPrivate(laid.priv, target->priv);
    // The repair runs on the values just copied into the target, so its flag reports incoming
    // colour-adjustment values that had to be reset.
    return result | repairColorAdjustment(target->priv.colorAdjustment);
}

}  // namespace vem
