// The fields of the settings record by name, and how a change to one is laid into a record of
// any size. The tools' --set options and the property pages share this one description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vem {

enum class FieldType { I16, U16, I32, U32, Text };

struct RecordField {
    std::string_view name;
    FieldType type;
    bool isPrivate;  // offset counts from the start of the private part, else of the record
    std::size_t offset;
    std::size_t chars;   // Text: characters of the field, terminator included
    uint32_t fieldsBit;  // dmFields bit a public field sets; 0 for private fields
};

// A whole number in decimal or 0x hex, with an optional minus sign; a leading 0 is not octal.
// Nothing for anything else, or for a number outside 64 bits.
std::optional<int64_t> parseNumber(const std::string& text);

// Every settable field.
std::span<const RecordField> recordFields();
const RecordField* findRecordField(std::string_view name);

struct FieldChange {
    const RecordField* field = nullptr;
    int64_t number = 0;
    std::u16string text;
    bool inDots = false;  // `number` is a length in printer dots, not yet in the field's unit
};

// "FIELD=VALUE": a known field and a value that its type holds (numbers decimal or 0x hex, texts
// shorter than the field). Nothing, with `error` set, otherwise.
std::optional<FieldChange> parseFieldChange(std::string_view assignment, std::string& error);

// The field's number or text in a record laid out by its own dmSize; nothing when the record
// does not hold the field.
std::optional<int64_t> readFieldNumber(std::span<const uint8_t> record, const RecordField& field);
std::optional<std::u16string> readFieldText(std::span<const uint8_t> record,
                                            const RecordField& field);

// The smallest record the changes can address: the public fields up to dmFields.
inline constexpr std::size_t kRecordHeaderBytes = 76;

// Writes the change into the record as its own dmSize and dmDriverExtra lay it out. A public field
// also sets its dmFields bit. False, with `error` set, when the field lies outside the record's
// public or private part or outside the buffer.
bool applyFieldChange(std::vector<uint8_t>& record, const FieldChange& change, std::string& error);

}  // namespace vem
