// The printers the application offers: one driver for each model of the model database, with the
// model's language, resolution, widths and papers as the driver knows them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/device_data.h"
#include "settings/devmode.h"

namespace vem::printerapp {

// The settings record keeps paper sizes in 16 bits of tenths of a millimetre.
inline constexpr int kMaxPaperTenths = 32767;

// A printer language as the model database names it (PrintLanguage bits).
enum class Language { EscPos = 1, Tspl = 2, Zpl = 4, Vml = 8 };

// One paper of the model as an IPP media size.
struct ModelMedia {
    std::string pwgName;   // self-describing PWG size name, e.g. "om_80mm-roll_72x297mm"
    std::u16string stock;  // the stock's name, as the settings record names it
    int widthHundredths;   // hundredths of a millimetre
    int lengthHundredths;
    uint32_t stockFlags;
};

struct DriverModel {
    std::string driver;     // the framework's driver name: "generic_80mm_esc-pos_receipt"
    std::string vemDriver;  // "<vendor> <model>", the driver name of the host print system
    Language language = Language::EscPos;
    DeviceData data;                   // the model's values and its stock list
    std::vector<ModelMedia> media;     // the stocks a job may name, the default paper first
    std::string customMin, customMax;  // the custom size range as PWG names
    Devmode defaults{};                // the settings a new printer of the model starts with
};

// A number field of the settings record by its name (as vemprint's --set names it); 0 for a name
// the record does not have.
int64_t recordValue(const Devmode& record, std::string_view field);

// The framework's name for a driver name: lower case, blanks as "_", other characters that a
// keyword cannot hold as "-".
std::string driverKeyword(std::string_view vemDriver);

// The raw data format of a language: what passes to the printer unchanged.
const char* rawFormat(Language language);

// Every model of the database, in its order; empty when the database cannot be read.
std::vector<DriverModel> loadDriverModels();

}  // namespace vem::printerapp
