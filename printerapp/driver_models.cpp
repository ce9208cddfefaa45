// The driver list from the model database the libraries carry.
#include "printerapp/driver_models.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "settings/document_settings.h"
#include "settings/model_json.h"
#include "settings/printer_model.h"
#include "settings/record_fields.h"
#include "settings/text.h"

namespace vem::printerapp {

namespace {

// Micrometres as a PWG dimension in millimetres: "72", "101.6".
std::string millimetres(int32_t um) {
    // The dot that "%d.%03d" always prints stops the zero trimming before the whole millimetres,
    // so 72000 gives "72.000" and then "72", 10000 gives "10", and 101600 gives "101.6".
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", um / 1000, um % 1000);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Letters and digits are lower-cased, and each run of other characters becomes one "-" (never a
// leading one, and trailing ones are dropped), so "80mm Roll" at 72000 x 297000 µm gives
// "om_80mm-roll_72x297mm"; a name with no letters or digits becomes "paper".
std::string sizeName(const char* prefix, std::string_view name, int32_t width, int32_t length) {
    std::string part;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            part += static_cast<char>(std::tolower(u));
        } else if (!part.empty() && part.back() != '-') {
            part += '-';
        }
    }
    while (!part.empty() && part.back() == '-') part.pop_back();
    if (part.empty()) part = "paper";
    return std::string(prefix) + "_" + part + "_" + millimetres(width) + "x" + millimetres(length) +
           "mm";
}

// Micrometres to hundredths of a millimetre, truncating: 101605 gives 10160.
int hundredths(int32_t um) {
    return um / 10;
}

// The stocks the printer is created with, in their order (the custom paper and papers below the
// model's smallest label are left out), and the custom size range of the model.
void addMedia(DriverModel& m) {
    const DeviceData& d = m.data;
    // Entry 0 of the stock list never becomes a media; the others keep their list order, so the
    // first media is the first stock that passes the size check.
    for (std::size_t i = 1; i < d.stockList.size(); ++i) {
        const PaperStock& s = d.stockList[i];
        if (s.width < d.minLabelWidth || s.length < d.minLabelLength) continue;
        const std::u16string name(textView(s.name));
        // The PWG name uses the ANSI form of the name, while the UTF-16 name is kept so that
        // mediaSettings can hand it back as dmFormName.
        m.media.push_back({sizeName("om", platform::toAnsi(name), s.width, s.length), name,
                           hundredths(s.width), hundredths(s.length), s.stockFlags});
    }
    // The custom range never starts below 10 mm (10000 µm), the same floor that customSize
    // applies; a model minimum of 5000 µm still gives "custom_min_10x10mm".
    const int32_t minWidth = std::max(d.minLabelWidth, 10000);
    const int32_t minLength = std::max(d.minLabelLength, 10000);
    m.customMin = "custom_min_" + millimetres(minWidth) + "x" + millimetres(minLength) + "mm";
    // Length is capped at kMaxPaperTenths * 100 = 3276700 µm, the longest paper the record's
    // 16-bit tenths field can hold; the width is taken from the device as it is.
    const int32_t maxLength = std::min(d.deviceLength, kMaxPaperTenths * 100);
    m.customMax = "custom_max_" + millimetres(d.deviceWidth) + "x" + millimetres(maxLength) + "mm";
}

// A number of the record's layout, read where it lies.
template <typename T>
int64_t load(const uint8_t* p) {
    // memcpy reads the field at any alignment; the result is widened to int64_t, so a U32 value
    // above INT32_MAX stays positive.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// Unknown names and text fields give 0. The field's offset counts from the start of the private
// part or the public part, as its isPrivate flag chooses.
int64_t recordValue(const Devmode& record, std::string_view field) {
    const RecordField* f = findRecordField(field);
    if (!f || f->type == FieldType::Text) return 0;
    const auto* base =
        reinterpret_cast<const uint8_t*>(f->isPrivate ? static_cast<const void*>(&record.priv)
                                                      : static_cast<const void*>(&record.dm));
    const uint8_t* p = base + f->offset;
    switch (f->type) {
        case FieldType::I16:
            return load<int16_t>(p);
        case FieldType::U16:
            return load<uint16_t>(p);
        case FieldType::I32:
            return load<int32_t>(p);
        case FieldType::U32:
            return load<uint32_t>(p);
        case FieldType::Text:
            break;
    }
    return 0;
}

// Unlike sizeName, runs are not collapsed: "Generic 80mm ESC/POS Receipt" gives
// "generic_80mm_esc-pos_receipt", and two blanks give "__".
std::string driverKeyword(std::string_view vemDriver) {
    std::string keyword;
    for (const char c : vemDriver) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            keyword += static_cast<char>(std::tolower(u));
        } else if (c == ' ') {
            keyword += '_';
        } else {
            keyword += '-';
        }
    }
    return keyword;
}

// EscPos, and any value outside the four named ones, gives the ESC/POS format.
const char* rawFormat(Language language) {
    switch (language) {
        case Language::Tspl:
            return "application/vnd.tsc-tspl";
        case Language::Zpl:
            return "application/vnd.zebra-zpl";
        case Language::Vml:
            return "application/vnd.vem-vml";
        case Language::EscPos:
            break;
    }
    return "application/vnd.escpos";
}

std::vector<DriverModel> loadDriverModels() {
    std::vector<DriverModel> models;
    const std::span<const uint8_t> json = modelDatabaseResource(nullptr);
    rapidjson::Document document;
    document.Parse(reinterpret_cast<const char*>(json.data()), json.size());
    // A database that cannot be parsed, or whose root is not an object, yields no models at all
    // rather than an error.
    if (document.HasParseError() || !document.IsObject()) return models;
    const auto vendors = document.FindMember("Venders");
    if (vendors == document.MemberEnd() || !vendors->value.IsArray()) return models;
    for (const auto& vendor : vendors->value.GetArray()) {
        const JsonValue* vendorName = vendor.IsObject() ? member(vendor, "Vender Name") : nullptr;
        const JsonValue* list = vendor.IsObject() ? arrayMember(vendor, "Models") : nullptr;
        // Vendor entries that are not objects, have no string name or have no Models array are
        // skipped without notice.
        if (!vendorName || !vendorName->IsString() || !list) continue;
        for (const auto& model : list->GetArray()) {
            const JsonValue* modelName = model.IsObject() ? member(model, "Model Name") : nullptr;
            if (!modelName || !modelName->IsString()) continue;
            DriverModel m;
            m.vemDriver = std::string(vendorName->GetString()) + " " + modelName->GetString();
            // The libraries look a longer name up nowhere, and the split takes the first blank.
            if (m.vemDriver.size() > kMaxDriverNameChars ||
                std::string_view(vendorName->GetString()).find(' ') != std::string_view::npos) {
                continue;
            }
            m.driver = driverKeyword(m.vemDriver);
            LoadModelFromJson(json, m.data, vendorName->GetString(), modelName->GetString());
            // The lowest set bit decides: bits 6 (2|4) give Tspl, and 0 or no known bit gives
            // EscPos.
            const int bits = m.data.languageDefault;
            m.language = (bits & 1)   ? Language::EscPos
                         : (bits & 2) ? Language::Tspl
                         : (bits & 4) ? Language::Zpl
                         : (bits & 8) ? Language::Vml
                                      : Language::EscPos;
            // Models with no raster resolution or a non-positive device width are dropped, so
            // driverCallback never offers a 0 dpi resolution.
            if (m.data.rasterDpiX == 0 || m.data.deviceWidth <= 0) continue;
            addMedia(m);
            // The defaults are built from a local copy, so nothing SetDefaultDevmode does to its
            // DeviceData argument reaches m.data.
            DeviceData copy = m.data;
            SetDefaultDevmode(copy, std::nullopt, m.defaults);
            models.push_back(std::move(m));
        }
    }
    return models;
}

}  // namespace vem::printerapp
