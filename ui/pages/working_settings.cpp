// Loading, storing and comparing the document pages' working values.
#include "ui/pages/working_settings.h"

#include <string_view>

#include "settings/text.h"

namespace vem {

namespace {

// The fields every document page shares with the settings record, in one list so that loading,
// storing and comparing can never disagree.
template <typename Visit>
void sharedFields(WorkingSettings& w, Devmode& d, Visit&& visit) {
    PrivateDevmode& p = d.priv;
    // Each call passes the working field first and the record field second, and the lambdas rely
    // on that order to choose which way to copy.
    visit(w.orientation, d.dm.dmOrientation);
    visit(w.copies, d.dm.dmCopies);
    visit(w.optionFlags, p.optionFlags);
    visit(w.horizontalOffset, p.horizontalOffset);
    visit(w.verticalOffset, p.verticalOffset);
    visit(w.printSpeed, p.printSpeed);
    visit(w.postAction, p.postAction);
    visit(w.postActionOccurrence, p.postActionOccurrence);
    visit(w.postActionInterval, p.postActionInterval);
    visit(w.feedOffset, p.feedOffset);
    visit(w.ditherMethod, p.ditherMethod);
    visit(w.contrast, p.colorAdjustment.caContrast);
    visit(w.brightness, p.colorAdjustment.caBrightness);
    visit(w.lowResEnhance, p.lowResEnhance);
    visit(w.watermarkX, p.watermarkX);
    visit(w.watermarkY, p.watermarkY);
    visit(w.watermarkScale, p.watermarkScale);
    visit(w.watermarkBrightness, p.watermarkBrightness);
    visit(w.scalingMode, p.scalingMode);
    visit(w.printWidth, p.printWidth);
}

// The fifteen fields of the point-of-sale page.
template <typename Visit>
void posFields(WorkingSettings& w, Devmode& d, Visit&& visit) {
    PrivateDevmode& p = d.priv;
    visit(w.cashDrawer, p.cashDrawer);
    visit(w.cutter, p.cutter);
    visit(w.printDensity, p.printDensity);
    visit(w.alarm, p.alarm);
    visit(w.topLogoId, p.topLogoId);
    visit(w.topLogoSize, p.topLogoSize);
    visit(w.topLogoAlign, p.topLogoAlign);
    visit(w.bottomLogoId, p.bottomLogoId);
    visit(w.bottomLogoSize, p.bottomLogoSize);
    visit(w.bottomLogoAlign, p.bottomLogoAlign);
    visit(w.feedBeforeWhen, p.feedBeforeWhen);
    visit(w.feedBeforeDistance, p.feedBeforeDistance);
    visit(w.feedAfterWhen, p.feedAfterWhen);
    visit(w.feedAfterDistance, p.feedAfterDistance);
    visit(w.paperSaving, p.paperSaving);
}

// The visitors take both sides as non-const; comparing works on copies.
WorkingSettings& mutableCopy(const WorkingSettings& w, WorkingSettings& copy) {
    copy = w;
    return copy;
}

}  // namespace

WorkingSettings& documentWorkingSettings() {
    // A function-local static: it is created on the first call, and every later call returns the
    // same object until the process ends.
    static WorkingSettings working{};
    return working;
}

WorkingSettings loadWorkingSettings(const SheetView& sheet) {
    // Starts from a zeroed record, so paperSaving and the point-of-sale fields stay zero until
    // loadPosSettings fills them.
    WorkingSettings w{};
    const auto paperName = textView(sheet.currentPaper.name);
    copyText(w.stockName, paperName.empty() ? textView(sheet.settings.dm.dmFormName) : paperName);
    // mine = theirs copies from the record into the working values.
    sharedFields(w, sheet.settings, [](auto& mine, auto& theirs) { mine = theirs; });
    // printDensity is copied here as well as in the point-of-sale list, so this page has it
    // without loading the rest.
    w.printDensity = sheet.settings.priv.printDensity;
    copyText(w.watermarkPath, textView(sheet.settings.priv.watermarkPath));
    return w;
}

void storeWorkingSettings(const WorkingSettings& working, const SheetView& sheet) {
    WorkingSettings w;
    // The copy exists because sharedFields takes a non-const working record. Assignments go only
    // one way, into the record.
    mutableCopy(working, w);
    copyText(sheet.currentPaper.name, textView(w.stockName));
    // The stock name goes to both places, so after storing, the current paper's name and
    // dmFormName agree.
    copyText(sheet.settings.dm.dmFormName, textView(w.stockName));
    sharedFields(w, sheet.settings, [](auto& mine, auto& theirs) { theirs = mine; });
    sheet.settings.priv.printDensity = w.printDensity;
    copyText(sheet.settings.priv.watermarkPath, textView(w.watermarkPath));
}

void loadPosSettings(WorkingSettings& working, const Devmode& settings) {
    // A copy of the settings is needed because posFields takes a non-const Devmode. The copy is
    // only read.
    Devmode d = settings;
    posFields(working, d, [](auto& mine, auto& theirs) { mine = theirs; });
}

void storePosSettings(const WorkingSettings& working, Devmode& settings) {
    WorkingSettings w;
    // The working values are copied for the same reason, and only `settings` is written.
    posFields(mutableCopy(working, w), settings, [](auto& mine, auto& theirs) { theirs = mine; });
}

bool pageSetupChanged(const WorkingSettings& working, const SheetView& sheet) {
    const Devmode& d = sheet.settings;
    const PrivateDevmode& p = d.priv;
    const WorkingSettings& w = working;
    // Compares its own list rather than sharedFields. The stock name is compared only with the
    // current paper's name, printDensity is included, and the watermark fields are left to
    // watermarkChanged.
    return !textEquals(w.stockName, textView(sheet.currentPaper.name)) ||
           w.brightness != p.colorAdjustment.caBrightness ||
           w.contrast != p.colorAdjustment.caContrast || w.ditherMethod != p.ditherMethod ||
           w.copies != d.dm.dmCopies || w.orientation != d.dm.dmOrientation ||
           w.optionFlags != p.optionFlags || w.postAction != p.postAction ||
           w.postActionOccurrence != p.postActionOccurrence ||
           w.postActionInterval != p.postActionInterval ||
           w.horizontalOffset != p.horizontalOffset || w.verticalOffset != p.verticalOffset ||
           w.scalingMode != p.scalingMode || w.printWidth != p.printWidth ||
           w.lowResEnhance != p.lowResEnhance || w.printSpeed != p.printSpeed ||
           w.printDensity != p.printDensity || w.feedOffset != p.feedOffset;
}

bool watermarkChanged(const WorkingSettings& w, const Devmode& settings) {
    const PrivateDevmode& p = settings.priv;
    // optionFlags is compared here as well, so a change to a flag shows as a change on both pages.
    return w.optionFlags != p.optionFlags || w.watermarkBrightness != p.watermarkBrightness ||
           w.watermarkScale != p.watermarkScale || w.watermarkX != p.watermarkX ||
           w.watermarkY != p.watermarkY || !textEquals(w.watermarkPath, p.watermarkPath);
}

bool posChanged(const WorkingSettings& working, const Devmode& settings) {
    bool changed = false;
    WorkingSettings w;
    // Both sides are copies because posFields takes non-const references, so nothing outside
    // changes.
    Devmode d = settings;
    posFields(mutableCopy(working, w), d,
              [&](auto& mine, auto& theirs) { changed = changed || mine != theirs; });
    return changed;
}

}  // namespace vem
