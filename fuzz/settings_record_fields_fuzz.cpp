// Fuzzes the record's field table as --set uses it: an assignment parsed by name and laid into a
// record of any size. A change may touch only its own field (and, for a public field, dmFields),
// and only inside the part of the record that the record's own sizes give it.
//
// Input: the assignment up to the first line feed ("FIELD=VALUE"), then the record, all of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "settings/devmode.h"
#include "settings/record_fields.h"

using namespace vem;

namespace {

std::size_t fieldBytes(const RecordField& f) {
    if (f.type == FieldType::Text) return f.chars * sizeof(char16_t);
    return f.type == FieldType::I16 || f.type == FieldType::U16 ? 2 : 4;
}

uint16_t read16(const std::vector<uint8_t>& record, std::size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, record.data() + at, sizeof v);
    return v;
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto* end = std::find(data, data + size, uint8_t('\n'));
    const std::string_view assignment(reinterpret_cast<const char*>(data), end - data);
    std::string error;
    const auto change = parseFieldChange(assignment, error);
    check(change.has_value() == error.empty());
    if (!change) return 0;

    const std::size_t at = end < data + size ? std::size_t(end - data) + 1 : size;
    std::vector<uint8_t> record(data + at, data + size);
    const std::vector<uint8_t> before = record;
    if (!applyFieldChange(record, *change, error)) {
        check(record == before);
        return 0;
    }
    check(record.size() == before.size());

    // Where the field lies by the record's own sizes; nothing else may have changed.
    const RecordField& f = *change->field;
    const std::size_t publicSize = read16(before, offsetof(DEVMODEW, dmSize));
    const std::size_t privateSize = read16(before, offsetof(DEVMODEW, dmDriverExtra));
    const std::size_t first = (f.isPrivate ? publicSize : 0) + f.offset;
    const std::size_t last = first + fieldBytes(f);
    check(last <= (f.isPrivate ? publicSize + privateSize : publicSize));
    const std::size_t fieldsAt = offsetof(DEVMODEW, dmFields);
    for (std::size_t i = 0; i < record.size(); ++i) {
        const bool fieldsBits = f.fieldsBit != 0 && i >= fieldsAt && i < fieldsAt + 4;
        if (i < first || i >= last) check(fieldsBits || record[i] == before[i]);
    }
    if (f.type != FieldType::Text) {
        int64_t stored = 0;
        std::memcpy(&stored, record.data() + first, last - first);
        const uint64_t mask = last - first == 8 ? ~0ull : (1ull << (8 * (last - first))) - 1;
        check((uint64_t(stored) & mask) == (uint64_t(change->number) & mask));
    }
    return 0;
}
