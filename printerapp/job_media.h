// A job's media, darkness and speed as settings of the record: a paper of the printer's model by
// its stock name, a custom size in the record's paper fields, the density level and the speed.
#pragma once

#include <string>
#include <vector>

#include "printerapp/driver_models.h"

namespace vem::printerapp {

struct JobMedia {
    std::string sizeName;     // the PWG size name of media or media-col
    int widthHundredths = 0;  // media-size, hundredths of a millimetre
    int lengthHundredths = 0;
    bool requested = false;   // the job asked for media, or the printer's default is not the
                              // model's own default paper
    int darkness = 0;         // print-darkness, -100 to 100; 0 leaves the printer's setting
    int speedHundredths = 0;  // print-speed, hundredths of a millimetre per second; 0 leaves it
};

// The IPP ranges of the model: print-speed-supported in hundredths of a millimetre per second
// (both 0 when the model has one speed only) and the number of darkness levels.
struct ModelRanges {
    int speedMin = 0, speedMax = 0;
    int darknessLevels = 0;
};
ModelRanges modelRanges(const DriverModel& model);

// The "FIELD=VALUE" settings for the job, added to `settings`. False, with `error` saying which
// value is out of the model's range, for a custom size too small or too large for the model or a
// speed it does not have.
bool mediaSettings(const DriverModel& model, const JobMedia& media,
                   std::vector<std::string>& settings, std::string& error);

}  // namespace vem::printerapp
