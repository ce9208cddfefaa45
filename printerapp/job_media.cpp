// IPP media, print-darkness and print-speed in the settings record's terms.
#include "printerapp/job_media.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"

namespace vem::printerapp {

namespace {

// The record's paper fields are tenths of a millimetre.
constexpr int kHundredthsPerTenth = 10;
// Speeds: IPP counts hundredths of a millimetre per second, the record hundredths of an inch.
constexpr double kIppPerRecordSpeed = 25.4;

// Hundredths to millimetres with one decimal, truncated: 10160 gives "101.6 mm" and 1005 gives
// "10.0 mm".
std::string millimetres(int hundredths) {
    return std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) + " mm";
}

bool customSize(const DriverModel& model, const JobMedia& m, std::vector<std::string>& settings,
                std::string& error) {
    const DeviceData& d = model.data;
    const int minimum = 1000;  // 10 mm, the smallest paper the settings take
    // deviceWidth is in µm, so 72000 gives 7200 hundredths (72 mm); a custom width of 80 mm is
    // then refused. The length is capped at 327670 hundredths, the record's 16-bit limit.
    const int maxWidth = d.deviceWidth / 10;
    const int maxLength = std::min(d.deviceLength / 10, kMaxPaperTenths * 10);
    if (m.widthHundredths < minimum || m.lengthHundredths < minimum ||
        m.widthHundredths > maxWidth || m.lengthHundredths > maxLength) {
        error = "the media size " + millimetres(m.widthHundredths) + " x " +
                millimetres(m.lengthHundredths) + " is outside the printer's range (10.0 mm to " +
                millimetres(maxWidth) + " x " + millimetres(maxLength) + ")";
        return false;
    }
    // 256 selects the custom size; the fields take tenths, truncating, so 7255 hundredths becomes
    // dmPaperWidth=725.
    settings.push_back("dmPaperSize=256");
    settings.push_back("dmPaperWidth=" + std::to_string(m.widthHundredths / kHundredthsPerTenth));
    settings.push_back("dmPaperLength=" + std::to_string(m.lengthHundredths / kHundredthsPerTenth));
    return true;
}

}  // namespace

ModelRanges modelRanges(const DriverModel& model) {
    ModelRanges r;
    const DeviceData& d = model.data;
    // A speed range is offered only when speedMin is positive and speedMax is greater than it;
    // otherwise both stay 0. Record speeds are multiplied by 25.4 and rounded: 2 gives 51.
    if (d.speedMin > 0 && d.speedMax > d.speedMin) {
        r.speedMin = static_cast<int>(std::lround(d.speedMin * kIppPerRecordSpeed));
        r.speedMax = static_cast<int>(std::lround(d.speedMax * kIppPerRecordSpeed));
    }
    // A densityMax of 0 or 1 offers no darkness levels.
    r.darknessLevels = d.densityMax > 1 ? d.densityMax : 0;
    return r;
}

bool mediaSettings(const DriverModel& model, const JobMedia& m, std::vector<std::string>& settings,
                   std::string& error) {
    if (m.requested) {
        bool known = false;
        // The first model paper whose PWG name matches supplies its stock name; an unmatched name
        // falls through to the job's width and length as a custom size.
        for (const ModelMedia& paper : model.media) {
            if (paper.pwgName != m.sizeName) continue;
            settings.push_back("dmFormName=" + platform::toAnsi(paper.stock));
            known = true;
            break;
        }
        if (!known && !customSize(model, m, settings, error)) return false;
    }
    const ModelRanges ranges = modelRanges(model);
    if (m.darkness != 0 && ranges.darknessLevels > 0) {
        // -100 is the lightest level, 100 the darkest; the record counts levels from 1.
        const int level =
            static_cast<int>(std::lround((m.darkness + 100) * (ranges.darknessLevels - 1) / 200.0));
        settings.push_back("printDensity=" + std::to_string(level + 1));
    }
    if (m.speedHundredths != 0) {
        // For a model with one speed the range is 0 to 0, so any nonzero speed is refused.
        if (m.speedHundredths < ranges.speedMin || m.speedHundredths > ranges.speedMax) {
            error = "the print speed " + std::to_string(m.speedHundredths) +
                    " is outside the printer's range";
            return false;
        }
        // The rounded conversion back: 5080 hundredths of a mm per second gives printSpeed=200.
        settings.push_back("printSpeed=" +
                           std::to_string(std::lround(m.speedHundredths / kIppPerRecordSpeed)));
    }
    return true;
}

}  // namespace vem::printerapp
