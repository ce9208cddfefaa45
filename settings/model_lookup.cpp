// Finding the vendor and the model in the parsed model database, and typed member access.
#include "settings/model_json.h"

namespace vem {

namespace {

// The comparison uses the stored length, so text with embedded zero bytes is compared in full. A
// non-string never matches.
bool stringEquals(const JsonValue* value, std::string_view text) {
    return value && value->IsString() &&
           std::string_view(value->GetString(), value->GetStringLength()) == text;
}

}  // namespace

// A non-object yields null, so typed readers can be applied to any value without checks.
const JsonValue* member(const JsonValue& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const JsonValue* objectMember(const JsonValue& object, const char* key) {
    const JsonValue* value = member(object, key);
    return value && value->IsObject() ? value : nullptr;
}

const JsonValue* arrayMember(const JsonValue& object, const char* key) {
    const JsonValue* value = member(object, key);
    return value && value->IsArray() ? value : nullptr;
}

std::optional<int64_t> integerMember(const JsonValue& object, const char* key) {
    const JsonValue* value = member(object, key);
    if (!value || !value->IsInt64()) return std::nullopt;
    return value->GetInt64();
}

// The limit is INT32_MAX / 1000 = 2147483. For example, 100 mm gives 100000 µm, while 3000000 or a
// fraction such as 78.6 gives nothing.
std::optional<int32_t> millimetreMember(const JsonValue& object, const char* key) {
    const auto mm = integerMember(object, key);
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max() / 1000;
    if (!mm || *mm > kLimit || *mm < -kLimit) return std::nullopt;
    return static_cast<int32_t>(*mm * 1000);
}

VendorEntries FindVendorModels(const JsonValue& document, std::string_view vendor) {
    VendorEntries found;
    const JsonValue* vendors = arrayMember(document, "Venders");
    if (!vendors) return found;
    // There is no break, so the last matching vendor wins. Its entries replace earlier ones, even
    // with null when it lacks the array.
    for (const JsonValue& entry : vendors->GetArray()) {
        if (!stringEquals(member(entry, "Vender Name"), vendor)) continue;
        found.models = arrayMember(entry, "Models");
        found.papers = arrayMember(entry, "Papers");
    }
    return found;
}

const JsonValue* FindModel(const JsonValue* models, std::string_view model) {
    const JsonValue* found = nullptr;
    if (!models || !models->IsArray()) return found;
    // The loop also keeps the last match rather than stopping at the first.
    for (const JsonValue& entry : models->GetArray()) {
        if (stringEquals(member(entry, "Model Name"), model)) found = &entry;
    }
    return found;
}

}  // namespace vem
