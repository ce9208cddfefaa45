// What each field of the settings record means to a user: one line of meaning, the unit the record
// stores it in, the values the driver takes, the names of those values, and the fields the driver
// takes from elsewhere. The tools' --set, their listings and the command-line pages share it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/device_data.h"
#include "settings/record_fields.h"

namespace vem {

// The unit a field's number is stored in.
enum class FieldUnit { None, Micrometre, TenthMillimetre, Millimetre, Percent, Speed, Pages };

struct ValueName {
    std::string_view name;
    int64_t value;
};

struct FieldInfo {
    std::string_view name;
    std::string_view meaning = {};
    FieldUnit unit = FieldUnit::None;
    int64_t min = 0;  // the values the driver takes; both 0 for a text
    int64_t max = 0;
    // Names of values, lower-case words with hyphens. A value may have several names; the first
    // is the one shown. For a bit set the names are those of its bits.
    std::span<const ValueName> values = {};
    bool namedOnly = false;  // only the named values are taken, not the whole range
    bool bitSet = false;     // the value is a sum of named bits
    // Why a job cannot set it (the driver takes it from elsewhere); empty when it can.
    std::string_view setElsewhere = {};
};

// Every field of recordFields(), in the same order.
std::span<const FieldInfo> fieldInfos();
const FieldInfo* findFieldInfo(std::string_view name);

// "um", "0.1 mm", "mm", "%", "0.01 in/s", "pages", or empty.
std::string_view unitName(FieldUnit unit);

// The value a name stands for (case is ignored); nothing for a name the field does not have.
std::optional<int64_t> valueOfName(const FieldInfo& info, std::string_view name);

// The first name of `value`, or empty. For a bit set, the names of its bits joined by "+",
// with any unnamed bits as one 0x hex number.
std::string valueName(const FieldInfo& info, int64_t value);

// "floyd-steinberg 0, adaptive 1, ..." (bits in 0x hex), every name with its value.
std::string valueNamesText(const FieldInfo& info);

// The range as text: "0..9", "1..32767", or the named values for a field that takes only those.
std::string rangeText(const FieldInfo& info);

// The field names nearest to a misspelt one, best first (at most three); none when nothing is
// close.
std::vector<std::string_view> closestFieldNames(std::string_view name);

// The range a field has on a printer of this device: the model's copies, scale, density and
// speeds narrow the record's own range.
struct FieldRange {
    int64_t min = 0;
    int64_t max = 0;
    bool zeroToo = false;  // 0 ("the printer's own setting") is taken besides min..max
};
FieldRange printerRange(const FieldInfo& info, const DeviceData& data);
std::string rangeText(const FieldInfo& info, const FieldRange& range);

// A user's "FIELD=VALUE": value names (ditherMethod=stucki, cutter=per-page, optionFlags=mirror+
// watermark), lengths with a unit (feedOffset=20mm; mm, cm, in, pt, um or dots, turned into the
// field's own unit and rounded), percentages with or without "%", or plain numbers in the field's
// unit. Fields the driver takes from elsewhere, values outside the field's range and unknown
// fields (with the closest names) are refused: nothing, with `error` set. `note`, when not empty,
// says how a length was rounded. A length in dots comes back with inDots set and is turned into
// the field's unit by resolveForPrinter.
std::optional<FieldChange> parseSetting(std::string_view assignment, std::string& error,
                                        std::string& note);

// Turns a length in dots into the field's unit at `dpi` and checks the change against the
// printer's own range. False, with `error` set, when it falls outside.
bool resolveForPrinter(FieldChange& change, const DeviceData& data, uint32_t dpi,
                       std::string& error, std::string& note);

}  // namespace vem
