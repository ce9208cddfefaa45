// The constant default settings record.
#include "settings/devmode.h"

#include "settings/text.h"

namespace vem {

COLORADJUSTMENT defaultColorAdjustment() {
    // Value-initialised, so every field not set below is zero.
    COLORADJUSTMENT ca{};
    ca.caSize = sizeof(COLORADJUSTMENT);
    ca.caRedGamma = 10000;
    ca.caGreenGamma = 10000;
    ca.caBlueGamma = 10000;
    ca.caReferenceWhite = 10000;
    return ca;
}

namespace {

Devmode makeTemplate() {
    // Zero-initialised, so languageIndex starts at kLanguageVml and every unlisted field starts at
    // 0.
    Devmode t{};
    DEVMODEW& dm = t.dm;
    copyText(dm.dmDeviceName, u"USER");
    dm.dmSpecVersion = 0x0401;
    dm.dmDriverVersion = 0x0600;
    dm.dmSize = kPublicDevmodeSize;
    dm.dmDriverExtra = kPrivateDevmodeSize;
    dm.dmFields = 0x0001051F;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = kCustomPaperNumber;
    dm.dmPaperLength = 1300;
    dm.dmPaperWidth = 786;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmDefaultSource = 0;
    dm.dmPrintQuality = DMRES_HIGH;
    dm.dmColor = DMCOLOR_MONOCHROME;
    dm.dmDuplex = 1;
    copyText(dm.dmFormName, u"USER");
    dm.dmPelsWidth = 786;
    dm.dmPelsHeight = 1300;

    PrivateDevmode& p = t.priv;
    p.signature = kPrivateSignature;
    p.version = kPrivateVersion;
    // This is kOptionOutDirection1 together with kOptionAlignCentre; SetDefaultDevmode clears the
    // former.
    p.optionFlags = 0x28;
    p.postActionInterval = 1;
    p.colorAdjustment = defaultColorAdjustment();
    return t;
}

}  // namespace

const Devmode& devmodeTemplate() {
    // Built on the first call; every later call returns the same object.
    static const Devmode t = makeTemplate();
    return t;
}

}  // namespace vem
