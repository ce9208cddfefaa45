// The parts of the model database loader that work on the parsed document. Every reader checks
// the member's type first: a member of another type, or a number outside the range of the field it
// feeds, counts as missing.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include <rapidjson/document.h>

#include "settings/device_data.h"

namespace vem {

using JsonValue = rapidjson::Value;

// The vendor entries of the last vendor whose "Vender Name" equals `vendor`; both null when no
// vendor matches, and each null when that vendor lacks the array.
struct VendorEntries {
    const JsonValue* models = nullptr;
    const JsonValue* papers = nullptr;
};
VendorEntries FindVendorModels(const JsonValue& document, std::string_view vendor);

// The last model of `models` whose "Model Name" equals `model`; null when none does.
const JsonValue* FindModel(const JsonValue* models, std::string_view model);

// Copies the model's values into `data`, in the order the database defines them.
void applyModel(const JsonValue& model, DeviceData& data);

// Replaces the stock list with the custom paper and the papers that fit the device.
void buildStockList(const JsonValue& papers, DeviceData& data);

// Typed member access on an object (anything else has no members).
const JsonValue* member(const JsonValue& object, const char* key);
const JsonValue* objectMember(const JsonValue& object, const char* key);
const JsonValue* arrayMember(const JsonValue& object, const char* key);
std::optional<int64_t> integerMember(const JsonValue& object, const char* key);

// An integer member that fits T; nothing when it is missing or does not fit.
template <typename T>
std::optional<T> integerMemberAs(const JsonValue& object, const char* key) {
    const auto value = integerMember(object, key);
    if (!value || *value < std::numeric_limits<T>::min() ||
        *value > std::numeric_limits<T>::max()) {
        return std::nullopt;
    }
    return static_cast<T>(*value);
}

// An integer number of millimetres as micrometres, when that fits 32 bits.
std::optional<int32_t> millimetreMember(const JsonValue& object, const char* key);

}  // namespace vem
