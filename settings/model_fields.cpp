// Copying a model's values from the model database into DeviceData.
//
// Members that every model has read as 0 when they are missing (or of the wrong type, or out of
// the range of their field). The "Option" arrays of "Density" and "Speed" only give limits: when
// one is missing or empty the limits it feeds keep the values they had, which are the data file's.
#include "settings/model_json.h"

namespace vem {

namespace {

constexpr uint32_t kDefaultDitherMethod = 8;  // fixed threshold
constexpr uint32_t kDefaultPostAction = 1;    // tear off

// The static null value has no members, so lookups can be chained on a missing member. Every
// reader applied to it then gives nothing.
const JsonValue& orNothing(const JsonValue* value) {
    static const JsonValue nothing;
    return value ? *value : nothing;
}

const JsonValue& setting(const JsonValue& model, const char* name) {
    return orNothing(objectMember(model, name));
}

// A missing value, a non-integer, or a value outside int16 all read as 0.
int16_t shortOrZero(const JsonValue& object, const char* key) {
    return integerMemberAs<int16_t>(object, key).value_or(0);
}

// The first or last element of a non-empty "Option" array, when it is an integer that fits.
std::optional<int16_t> option(const JsonValue& object, bool last) {
    const JsonValue* options = arrayMember(object, "Option");
    if (!options || options->Empty()) return std::nullopt;
    // The Empty check above keeps Size() - 1 from wrapping. `last` picks the final element, so for
    // [1, 2, 14] the maximum is 14 and the minimum is 1.
    const JsonValue& element = last ? (*options)[options->Size() - 1] : (*options)[0];
    if (!element.IsInt64()) return std::nullopt;
    const int64_t value = element.GetInt64();
    if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
    return static_cast<int16_t>(value);
}

// When the option gives nothing, the field keeps its previous value, which is how the data file's
// limits survive.
void setFromOption(int16_t& field, const JsonValue& object, bool last) {
    if (auto value = option(object, last)) field = *value;
}

// Every integer option that fits int16 is ORed in, and anything else is skipped. For example, [1,
// 2, 8] gives 11, and a missing array gives 0.
int16_t orOfOptions(const JsonValue& object) {
    int16_t mask = 0;
    const JsonValue* options = arrayMember(object, "Option");
    if (!options) return mask;
    for (const JsonValue& element : options->GetArray()) {
        if (element.IsInt64() && element.GetInt64() >= INT16_MIN &&
            element.GetInt64() <= INT16_MAX) {
            mask = static_cast<int16_t>(mask | element.GetInt64());
        }
    }
    return mask;
}

void applyResolutionAndSizes(const JsonValue& m, DeviceData& d) {
    // Only the low 16 bits of DPI are kept, and a missing DPI gives 0. All five resolution fields
    // get the same value.
    const auto dpi = static_cast<uint16_t>(integerMember(m, "DPI").value_or(0) & 0xFFFF);
    d.vectorDpiX = d.vectorDpiY = dpi;
    d.rasterDpiX = d.rasterDpiY = dpi;
    d.devicePelsDpi = dpi;
    d.deviceWidth = millimetreMember(m, "Maximum Print Width").value_or(0);
    d.deviceLength = millimetreMember(m, "Maximum Print Length").value_or(0);
    d.minLabelLength = millimetreMember(m, "Minimum Label Length").value_or(0);
    d.minLabelWidth = millimetreMember(m, "Minimum Label Width").value_or(0);
    // The gap values only have 16 bits; larger ones keep their low bits.
    d.gapHigh = static_cast<int16_t>(millimetreMember(m, "Gap High").value_or(0));
    d.gapHighOffset = static_cast<int16_t>(millimetreMember(m, "Gap High Offset").value_or(0));
}

// Speed and density as the model itself and its "Config2" describe them.
struct SpeedAndDensity {
    // The members are references, so one reader can fill either the model's own fields or the
    // Config2 copies.
    int16_t& densityDefault;
    int16_t& speedDefault;
    int16_t& densityMax;
    int16_t& speedMax;
    int16_t& speedMin;
    int16_t& speedStep;
};

// The defaults and the step are always overwritten, with 0 when missing. The limits change only
// when an Option array supplies them.
void readSpeedAndDensity(const JsonValue& owner, SpeedAndDensity fields) {
    const JsonValue& density = setting(owner, "Density");
    const JsonValue& speed = setting(owner, "Speed");
    fields.densityDefault = shortOrZero(density, "Value");
    fields.speedDefault = shortOrZero(speed, "Value");
    setFromOption(fields.densityMax, density, true);
    setFromOption(fields.speedMax, speed, true);
    setFromOption(fields.speedMin, speed, false);
    fields.speedStep = shortOrZero(speed, "Step");
}

void applySpeedAndDensity(const JsonValue& m, DeviceData& d) {
    // This must run before the SendThis checks below, which zero the defaults it has just set.
    readSpeedAndDensity(
        m, {d.densityDefault, d.speedDefault, d.densityMax, d.speedMax, d.speedMin, d.speedStep});
    const JsonValue& languages = setting(m, "Printer Languages");
    const JsonValue& memory = setting(m, "Memory Size");
    d.languageDefault = shortOrZero(languages, "Value");
    d.languageMask = orOfOptions(languages);
    // This reads the same member that applyPaperHandling stores in sensorType.
    d.sensorType2 = shortOrZero(setting(m, "Sensor Type"), "Value");
    d.flashSize = shortOrZero(memory, "FLASH");
    d.sdramSize = shortOrZero(memory, "SDRAM");
    // Without "SendThis" the printer keeps its own speed and density.
    if (!member(setting(m, "Speed"), "SendThis")) d.speedDefault = 0;
    if (!member(setting(m, "Density"), "SendThis")) d.densityDefault = 0;
}

void applyPaperHandling(const JsonValue& m, DeviceData& d) {
    const JsonValue& alignment = setting(m, "Paper Alignment");
    const JsonValue* rfid = member(m, "RFID");
    const JsonValue& accessories = setting(m, "Accesories");
    d.paperAlignment = shortOrZero(alignment, "Value");
    d.outDirection = shortOrZero(alignment, "OutDirection");
    // Only a JSON true counts; a number such as 1 gives 0.
    d.rfid = rfid && rfid->IsTrue() ? 1 : 0;
    d.sensorType = shortOrZero(setting(m, "Sensor Type"), "Value");
    // A missing or non-integer mode does not compare equal to 1, so it clears the thermal-transfer
    // bit. No other bit of deviceFlags is touched.
    if (integerMember(setting(m, "Printing Mode"), "Value") == 1) {
        d.deviceFlags |= kDeviceThermalTransfer;
    } else {
        d.deviceFlags &= ~kDeviceThermalTransfer;
    }
    // Any non-zero integer sets the bit: cutter 0x1, peeler 0x2. For example, Cutter 1 with Peeler
    // 0 gives 1.
    d.accessories =
        static_cast<int16_t>((integerMember(accessories, "Cutter").value_or(0) ? 0x1 : 0) |
                             (integerMember(accessories, "Peeler").value_or(0) ? 0x2 : 0));
}

void applyConfig2(const JsonValue& config2, DeviceData& d) {
    readSpeedAndDensity(config2,
                        {d.config2DensityDefault, d.config2SpeedDefault, d.config2DensityMax,
                         d.config2SpeedMax, d.config2SpeedMin, d.config2SpeedStep});
}

template <typename T>
void setWhenPresent(T& field, std::optional<T> value) {
    if (value) field = *value;
}

void applyOptionalMembers(const JsonValue& m, DeviceData& d) {
    // Config2 and ExtraSettings are read only when present as objects. Inside ExtraSettings, a
    // missing shift becomes 0.
    if (const JsonValue* config2 = objectMember(m, "Config2")) applyConfig2(*config2, d);
    if (const JsonValue* extra = objectMember(m, "ExtraSettings")) {
        d.shiftH = millimetreMember(*extra, "ShiftH").value_or(0);
        d.shiftV = millimetreMember(*extra, "ShiftV").value_or(0);
    }
    // These two are always set, falling back to the fixed threshold and tear off.
    d.ditherDefault = integerMemberAs<uint32_t>(m, "DitherLevel").value_or(kDefaultDitherMethod);
    d.postActionDefault = integerMemberAs<uint32_t>(m, "PostAction").value_or(kDefaultPostAction);
    if (const JsonValue* saving = objectMember(m, "PaperSaving")) {
        d.paperSavingDefault = shortOrZero(*saving, "Value");
    }
    setWhenPresent(d.printerTypeDefault, integerMemberAs<int16_t>(m, "PrinterType"));
    setWhenPresent(d.scalingDefault, integerMemberAs<int16_t>(m, "PrintingScale"));
    setWhenPresent(d.printWidthDefault, millimetreMember(m, "PrintWidth"));
    setWhenPresent(d.printDirection, integerMemberAs<int16_t>(m, "PrintDirection"));
    setWhenPresent(d.lowResEnhanceDefault, integerMemberAs<int16_t>(m, "InputDPI"));
}

}  // namespace

// buildStockList reads deviceWidth and the thermal-transfer bit set here. Its width filter and
// stock flags therefore match this model only when it runs after applyModel.
void applyModel(const JsonValue& model, DeviceData& data) {
    applyResolutionAndSizes(model, data);
    applySpeedAndDensity(model, data);
    applyPaperHandling(model, data);
    applyOptionalMembers(model, data);
}

}  // namespace vem
