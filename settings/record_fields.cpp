// The settings record's fields by name: every private field and the public fields a job may
// change, with their places in the record.
#include "settings/record_fields.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/text.h"
#include "settings/devmode.h"

namespace vem {

namespace {

// Entries are {name, type, isPrivate, offset, chars, fieldsBit}. A public field's offset counts
// from the record start and carries its dmFields bit; its name is the field's own identifier.
#define PUBLIC(field, type, bit) \
    { #field, FieldType::type, false, offsetof(DEVMODEW, field), 0, bit }
// A private field's offset counts from the start of the private part, which lies dmSize bytes into
// the record. Private fields have no dmFields bit.
#define PRIVATE(field, type) \
    { #field, FieldType::type, true, offsetof(PrivateDevmode, field), 0, 0 }
// A colour adjustment member, found inside the private colorAdjustment structure by adding both
// offsets. Its name is the member alone, such as "caContrast".
#define COLOR(member)                                                                           \
    {                                                                                           \
#member, FieldType::I16, true,                                                          \
            offsetof(PrivateDevmode, colorAdjustment) + offsetof(COLORADJUSTMENT, member), 0, 0 \
    }
#define COLOR_U(member)                                                                         \
    {                                                                                           \
#member, FieldType::U16, true,                                                          \
            offsetof(PrivateDevmode, colorAdjustment) + offsetof(COLORADJUSTMENT, member), 0, 0 \
    }
// Text fields are named explicitly so that array elements can be listed. chars is the capacity in
// UTF-16 units, terminator included.
#define TEXT(name, offset, chars, isPrivate, bit) \
    { name, FieldType::Text, isPrivate, offset, chars, bit }

constexpr std::size_t kUserCommandBytes = kUserCommandChars * sizeof(char16_t);
// userCommands[k] starts kUserCommands + k × kUserCommandBytes bytes into the private part.
constexpr std::size_t kUserCommands = offsetof(PrivateDevmode, userCommands);

// Searched linearly by exact name, so names must stay unique. The order matters only as the order
// recordFields reports.
constexpr RecordField kFields[] = {
    PUBLIC(dmOrientation, I16, DM_ORIENTATION),
    PUBLIC(dmPaperSize, I16, DM_PAPERSIZE),
    PUBLIC(dmPaperLength, I16, DM_PAPERLENGTH),
    PUBLIC(dmPaperWidth, I16, DM_PAPERWIDTH),
    PUBLIC(dmScale, I16, DM_SCALE),
    PUBLIC(dmCopies, I16, DM_COPIES),
    PUBLIC(dmPrintQuality, I16, DM_PRINTQUALITY),
    PUBLIC(dmColor, I16, DM_COLOR),
    TEXT("dmFormName", offsetof(DEVMODEW, dmFormName), 32, false, DM_FORMNAME),
    PRIVATE(signature, U32),
    PRIVATE(version, U32),
    PRIVATE(optionFlags, U32),
    PRIVATE(horizontalOffset, I32),
    PRIVATE(verticalOffset, I32),
    PRIVATE(postAction, U32),
    PRIVATE(postActionOccurrence, U32),
    PRIVATE(postActionInterval, U32),
    PRIVATE(feedOffset, I32),
    PRIVATE(ditherMethod, U32),
    COLOR_U(caSize),
    COLOR_U(caFlags),
    COLOR_U(caIlluminantIndex),
    COLOR_U(caRedGamma),
    COLOR_U(caGreenGamma),
    COLOR_U(caBlueGamma),
    COLOR_U(caReferenceBlack),
    COLOR_U(caReferenceWhite),
    COLOR(caContrast),
    COLOR(caBrightness),
    COLOR(caColorfulness),
    COLOR(caRedGreenTint),
    PRIVATE(printMode, U32),
    PRIVATE(printSpeed, U32),
    PRIVATE(printDensity, U32),
    PRIVATE(paperSaving, U32),
    TEXT("userCommands[0]", kUserCommands, kUserCommandChars, true, 0),
    TEXT("userCommands[1]", kUserCommands + kUserCommandBytes, kUserCommandChars, true, 0),
    TEXT("userCommands[2]", kUserCommands + 2 * kUserCommandBytes, kUserCommandChars, true, 0),
    TEXT("userCommands[3]", kUserCommands + 3 * kUserCommandBytes, kUserCommandChars, true, 0),
    PRIVATE(languageIndex, U32),
    TEXT("watermarkPath", offsetof(PrivateDevmode, watermarkPath), kPathChars, true, 0),
    PRIVATE(watermarkX, I16),
    PRIVATE(watermarkY, I16),
    PRIVATE(watermarkScale, I16),
    PRIVATE(watermarkBrightness, I16),
    PRIVATE(scalingMode, I16),
    PRIVATE(printWidth, I32),
    PRIVATE(lowResEnhance, I16),
    PRIVATE(printerType, I16),
    PRIVATE(cashDrawer, I16),
    PRIVATE(cutter, I16),
    PRIVATE(alarm, I16),
    PRIVATE(topLogoId, I16),
    PRIVATE(topLogoSize, I16),
    PRIVATE(topLogoAlign, I16),
    PRIVATE(bottomLogoId, I16),
    PRIVATE(bottomLogoSize, I16),
    PRIVATE(bottomLogoAlign, I16),
    PRIVATE(feedBeforeDistance, I16),
    PRIVATE(feedBeforeWhen, I16),
    PRIVATE(feedAfterWhen, I16),
    PRIVATE(feedAfterDistance, I16),
};

#undef PUBLIC
#undef PRIVATE
#undef COLOR
#undef COLOR_U
#undef TEXT

struct Range {
    int64_t min, max;
};

// The values parseFieldChange accepts for a numeric type; U32 falls to the default, 0 to
// 4294967295. Text also reaches the default, but it is never range-checked.
Range rangeOf(FieldType type) {
    switch (type) {
        case FieldType::I16:
            return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
        case FieldType::U16:
            return {0, std::numeric_limits<uint16_t>::max()};
        case FieldType::I32:
            return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
        default:
            return {0, std::numeric_limits<uint32_t>::max()};
    }
}

// The bytes the field occupies: a 32-character text takes 64.
std::size_t byteSize(const RecordField& f) {
    switch (f.type) {
        case FieldType::I16:
        case FieldType::U16:
            return 2;
        case FieldType::Text:
            return f.chars * sizeof(char16_t);
        default:
            return 4;
    }
}

// memcpy reads possibly unaligned bytes. The caller must already have checked that offset + 2
// fits.
uint16_t readU16(std::span<const uint8_t> record, std::size_t offset) {
    uint16_t v = 0;
    std::memcpy(&v, record.data() + offset, sizeof v);
    return v;
}

// Where the field lies in the record as its own dmSize and dmDriverExtra lay it out; nothing when
// it lies outside the record's public or private part or outside the bytes.
std::optional<std::size_t> fieldPlace(std::span<const uint8_t> record, const RecordField& f) {
    // dmSize and dmDriverExtra must be readable before any field can be placed.
    if (record.size() < kRecordHeaderBytes) return std::nullopt;
    const std::size_t publicSize = readU16(record, offsetof(DEVMODEW, dmSize));
    const std::size_t privateSize = readU16(record, offsetof(DEVMODEW, dmDriverExtra));
    const std::size_t partStart = f.isPrivate ? publicSize : 0;
    const std::size_t partEnd = f.isPrivate ? publicSize + privateSize : publicSize;
    const std::size_t at = partStart + f.offset;
    // With dmSize 220 and dmDriverExtra 100, a U32 private field at offset 8 lies at 228 to 232,
    // within 320, and is accepted. A public field past the end of the record's public part is
    // rejected even when the bytes exist.
    if (at + byteSize(f) > partEnd || at + byteSize(f) > record.size()) return std::nullopt;
    return at;
}

}  // namespace

// A whole number in decimal or 0x hex, with an optional minus sign (a leading 0 is not octal).
std::optional<int64_t> parseNumber(const std::string& text) {
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    // The first character after an optional minus must be a hex digit. This rejects an empty text,
    // a lone "-", and a leading blank or "+" that strtoll would accept.
    if (text.size() <= digits || !std::isxdigit(static_cast<unsigned char>(text[digits]))) {
        return std::nullopt;
    }
    // Hex is used only with an explicit 0x: "010" is read in base 10 as 10, and "-0x10" gives -16.
    const bool hex = text.compare(digits, 2, "0x") == 0 || text.compare(digits, 2, "0X") == 0;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // errno catches values beyond long long. The end check rejects trailing text, and also "ff",
    // which passes the digit check but stops base 10 at once.
    if (errno != 0 || *end != '\0') return std::nullopt;
    return n;
}

std::span<const RecordField> recordFields() {
    return kFields;
}

const RecordField* findRecordField(std::string_view name) {
    for (const RecordField& f : kFields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// Splits at the first '=', so the value may itself hold '='. "dmCopies=3" names dmCopies with the
// value 3.
std::optional<FieldChange> parseFieldChange(std::string_view assignment, std::string& error) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        error = "--set takes FIELD=VALUE, not " + std::string(assignment);
        return std::nullopt;
    }
    const std::string name(assignment.substr(0, equals));
    const std::string value(assignment.substr(equals + 1));
    FieldChange change;
    change.field = findRecordField(name);
    if (!change.field) {
        error = "--set: the settings record has no field " + name;
        return std::nullopt;
    }
    if (change.field->type == FieldType::Text) {
        change.text = platform::fromAnsi(value);
        // The text must leave room for its terminator, so dmFormName takes at most 31 characters.
        // An embedded NUL is refused because it would cut the stored text.
        if (change.text.size() >= change.field->chars ||
            change.text.find(u'\0') != std::u16string::npos) {
            error = "--set " + name + ": the text must be shorter than " +
                    std::to_string(change.field->chars) + " characters";
            return std::nullopt;
        }
        return change;
    }
    const auto number = parseNumber(value);
    const Range range = rangeOf(change.field->type);
    // dmCopies=40000 is refused for I16 (-32768 to 32767), as is any negative value for U16 or
    // U32.
    if (!number || *number < range.min || *number > range.max) {
        error = "--set " + name + ": " + (value.empty() ? "no value" : value) +
                " is not a number from " + std::to_string(range.min) + " to " +
                std::to_string(range.max);
        return std::nullopt;
    }
    change.number = *number;
    return change;
}

// Signed types are sign-extended and unsigned ones zero-extended into the 64-bit result. A text
// field, or one that cannot be placed, gives nothing.
std::optional<int64_t> readFieldNumber(std::span<const uint8_t> record, const RecordField& f) {
    const auto at = fieldPlace(record, f);
    if (!at || f.type == FieldType::Text) return std::nullopt;
    const uint8_t* p = record.data() + *at;
    switch (f.type) {
        case FieldType::I16: {
            int16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case FieldType::U16:
            return readU16(record, *at);
        case FieldType::I32: {
            int32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
    }
}

std::optional<std::u16string> readFieldText(std::span<const uint8_t> record, const RecordField& f) {
    const auto at = fieldPlace(record, f);
    if (!at || f.type != FieldType::Text) return std::nullopt;
    std::u16string text(f.chars, u'\0');
    std::memcpy(text.data(), record.data() + *at, f.chars * sizeof(char16_t));
    // Cut at the first NUL. A field filled to capacity with no NUL keeps all its units, since find
    // then returns npos.
    text.resize(std::min(text.find(u'\0'), text.size()));
    return text;
}

bool applyFieldChange(std::vector<uint8_t>& record, const FieldChange& change, std::string& error) {
    const RecordField& f = *change.field;
    // Checked here as well as in fieldPlace, so the error can name the shortness instead of
    // reading dmSize from too few bytes.
    if (record.size() < kRecordHeaderBytes) {
        error = "the settings record is too short to change " + std::string(f.name);
        return false;
    }
    const auto at = fieldPlace(record, f);
    if (!at) {
        error = "--set " + std::string(f.name) + ": the settings record (dmSize " +
                std::to_string(readU16(record, offsetof(DEVMODEW, dmSize))) + ", dmDriverExtra " +
                std::to_string(readU16(record, offsetof(DEVMODEW, dmDriverExtra))) +
                ") has no room for it";
        return false;
    }
    const std::size_t size = byteSize(f);
    uint8_t* place = record.data() + *at;
    if (f.type == FieldType::Text) {
        // Clearing the whole field first leaves no tail of older, longer text. The parser kept the
        // text shorter than chars, so a terminator remains.
        std::memset(place, 0, size);
        std::memcpy(place, change.text.data(), change.text.size() * sizeof(char16_t));
    } else {
        // Little-endian targets only (settings/devmode.h): the low bytes come first.
        const auto bits = static_cast<uint64_t>(change.number);
        // Only the low bytes of the 64-bit value, as many as the field takes, are written: -1 in
        // an I16 field stores FF FF.
        std::memcpy(place, &bits, size);
    }
    if (f.fieldsBit != 0) {  // a public field lies past dmFields, so dmFields is there
        uint32_t fields = 0;
        std::memcpy(&fields, record.data() + offsetof(DEVMODEW, dmFields), sizeof fields);
        // The field's dmFields bit is set so the record reports the changed field as present.
        // Private fields have no bit and skip this step.
        fields |= f.fieldsBit;
        std::memcpy(record.data() + offsetof(DEVMODEW, dmFields), &fields, sizeof fields);
    }
    return true;
}

}  // namespace vem
