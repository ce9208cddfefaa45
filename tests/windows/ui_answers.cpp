/*
 * Registers the answer printer and turns what the interface library answers about it into lines of
 * text. addAnswerPrinter installs the driver and then the printer through the platform layer, and
 * treats "already there" as success. capabilityLines walks the fixed table from capabilityIndexes
 * and asks each index twice; decodeOutput reads the buffered output and capabilityLine formats it.
 * documentLines asks three settings questions, passing the second answer through changedRecord to
 * build the third question's input, and formats each answer with recordLine. readLines and
 * writeLines keep one line per text line in a file.
 */
#include "tests/windows/ui_answers.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/install.h"
#include "platform/published_records.h"

namespace vem::test {

std::string addAnswerPrinter(std::u16string_view renderFile, std::u16string_view dataFile,
                             std::u16string_view uiFile, std::u16string_view port,
                             std::vector<uint8_t> settings) {
    // Both codes count as success, so a rerun against a spooler that already holds the driver or
    // printer carries on.
    constexpr uint32_t kDriverInstalled = 1795;  // ERROR_PRINTER_DRIVER_ALREADY_INSTALLED
    constexpr uint32_t kPrinterExists = 1802;    // ERROR_PRINTER_ALREADY_EXISTS
    platform::DriverInfo driver;
    driver.name = kAnswerDriver;
    driver.driverPath = renderFile;
    driver.dataFile = dataFile;
    driver.configFile = uiFile;
    driver.defaultDataType = u"RAW";
    // Zero means success; any other code is reported in the returned message.
    const uint32_t installed = platform::addPrinterDriver(driver);
    if (installed != 0 && installed != kDriverInstalled) {
        return "adding the driver failed with " + std::to_string(installed);
    }
    // Adding the printer asks the interface library for the printer's default settings (on
    // Windows; the host print system stores none).
    platform::PrinterInfo printer;
    printer.name = kAnswerPrinter;
    printer.portName = port;
    printer.driverName = kAnswerDriver;
    printer.devmode = std::move(settings);
    const uint32_t added = platform::addPrinter(printer);
    if (added != 0 && added != kPrinterExists) {
        return "adding the printer failed with " + std::to_string(added);
    }
    return {};
}

const std::vector<CapabilityIndex>& capabilityIndexes() {
    using enum CapabilityOutput;
    // The table is built once, on the first call, and its order is the order of the output lines;
    // only the last two entries have limited set.
    static const std::vector<CapabilityIndex> indexes = {
        {1, None, 0, false},        // fields
        {2, Numbers16, 0, false},   // papers
        {3, Pairs32, 0, false},     // paper sizes
        {4, None, 0, false},        // minimum extent
        {5, None, 0, false},        // maximum extent
        {6, Numbers16, 0, false},   // bins
        {7, None, 0, false},        // duplex
        {8, None, 0, false},        // size
        {9, None, 0, false},        // extra
        {10, None, 0, false},       // version
        {11, None, 0, false},       // driver
        {12, Names, 24, false},     // bin names
        {13, Pairs32, 0, false},    // resolutions
        {14, Names, 64, false},     // file dependencies
        {15, None, 0, false},       // TrueType
        {16, Names, 64, false},     // paper names
        {17, None, 0, false},       // orientation
        {18, None, 0, false},       // copies
        {19, None, 0, false},       // bin adjust: not served
        {22, None, 0, false},       // collate
        {25, Names, 32, false},     // personality
        {26, None, 0, false},       // print rate
        {27, None, 0, false},       // print rate unit
        {28, None, 0, false},       // printer memory
        {29, Names, 64, false},     // media ready
        {30, None, 0, false},       // staple
        {32, None, 0, false},       // colour device
        {33, None, 0, false},       // pages per sheet
        {0xFFFF, Names, 64, true},  // paper names with a limit
        {0xFFFE, Names, 64, true},  // media ready with a limit
    };
    return indexes;
}

// At most `chars` UTF-16 units are read, stopping at the first null, so a slot filled to the end
// with no terminator yields all `chars` units; memcpy reads each unit without assuming alignment.
std::u16string readWideSlot(const uint8_t* slot, uint32_t chars) {
    std::u16string name;
    for (uint32_t i = 0; i < chars; ++i) {
        char16_t c;
        std::memcpy(&c, slot + 2 * i, sizeof c);
        if (c == 0) break;
        name += c;
    }
    return name;
}

void decodeOutput(const CapabilityIndex& index, const uint8_t* output, CapabilityAnswer& answer,
                  uint32_t charBytes, const SlotReader& read) {
    // A zero or negative count (nothing written, or an error) and indexes without output add
    // nothing to the answer.
    if (answer.withBuffer <= 0 || index.output == CapabilityOutput::None) return;
    uint32_t items = uint32_t(answer.withBuffer);
    // Limited indexes were handed kSlotLimit in the buffer, so at most 2 slots are read even when
    // the call reports more.
    if (index.limited && items > kSlotLimit) items = kSlotLimit;
    // Item size by kind: 2 bytes for a 16-bit number, 8 for a pair, and slots times character
    // width for names, e.g. 64 × 2 = 128 bytes.
    const std::size_t itemBytes = index.output == CapabilityOutput::Numbers16 ? 2
                                  : index.output == CapabilityOutput::Pairs32
                                      ? 8
                                      : index.slotChars * charBytes;
    // Keeps reads inside the buffer: with 128-byte slots at most 65536 / 128 = 512 items are read,
    // whatever count the call reported.
    if (items > kOutputBytes / itemBytes) items = uint32_t(kOutputBytes / itemBytes);
    for (uint32_t i = 0; i < items; ++i) {
        const uint8_t* item = output + i * itemBytes;
        switch (index.output) {
            case CapabilityOutput::Numbers16: {
                uint16_t n;
                std::memcpy(&n, item, sizeof n);
                answer.numbers.push_back(n);
                break;
            }
            case CapabilityOutput::Pairs32: {
                int32_t pair[2];
                std::memcpy(pair, item, sizeof pair);
                // Each pair becomes two consecutive numbers, so the line shows x y x y.
                answer.numbers.push_back(pair[0]);
                answer.numbers.push_back(pair[1]);
                break;
            }
            case CapabilityOutput::Names:
                // A caller whose slots use 1-byte characters passes charBytes 1 and its own
                // reader; the defaults read UTF-16.
                answer.names.push_back(read(item, index.slotChars));
                break;
            case CapabilityOutput::None:
                break;
        }
    }
}

std::vector<std::string> capabilityLines(const CapabilityCall& ask) {
    std::vector<std::string> lines;
    std::vector<uint8_t> output(kOutputBytes);
    for (const CapabilityIndex& index : capabilityIndexes()) {
        CapabilityAnswer answer;
        // The bufferless call and the buffered call are recorded separately, so both counts appear
        // in the line.
        answer.withoutBuffer = ask(index.index, nullptr);
        // Zeroed for every index so that output left from the previous index cannot show up as
        // names or numbers.
        std::fill(output.begin(), output.end(), 0);
        // Limited indexes take their slot limit from the buffer's first 32-bit value, which must
        // be in place before the buffered call.
        if (index.limited) std::memcpy(output.data(), &kSlotLimit, sizeof kSlotLimit);
        answer.withBuffer = ask(index.index, output.data());
        decodeOutput(index, output.data(), answer);
        lines.push_back(capabilityLine(index.index, answer));
    }
    return lines;
}

namespace {

// Printable ASCII stays, everything else is written as \uXXXX.
std::string quotedName(std::u16string_view text) {
    std::string out = "\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(c));
            out += escape;
        }
    }
    return out + "\"";
}

}  // namespace

std::string capabilityLine(uint16_t index, const CapabilityAnswer& answer) {
    // Lines read "caps <index> <without> <with>", then the numbers, then the quoted names; an
    // index with nothing decoded gives e.g. "caps 8 220 220".
    std::string line = "caps " + std::to_string(index) + " " +
                       std::to_string(answer.withoutBuffer) + " " +
                       std::to_string(answer.withBuffer);
    for (int64_t n : answer.numbers) {
        line += ' ';
        line += std::to_string(n);
    }
    for (const std::u16string& name : answer.names) {
        line += ' ';
        line += quotedName(name);
    }
    return line;
}

std::string recordLine(std::string_view label, int32_t value, const uint8_t* record,
                       std::size_t size) {
    std::string line = std::string(label) + " " + std::to_string(value) + " " +
                       std::to_string(record ? size : 0) + " ";
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; record && i < size; ++i) {
        // High nibble first, so byte 0x4A becomes "4a".
        line += digits[record[i] >> 4];
        line += digits[record[i] & 0xF];
    }
    return line;
}

void clearNameTails(std::vector<uint8_t>& record) {
    // Both name fields hold 32 UTF-16 characters; a field whose full span does not fit in the
    // record is left alone.
    for (const std::size_t field :
         {offsetof(DEVMODEW, dmDeviceName), offsetof(DEVMODEW, dmFormName)}) {
        constexpr std::size_t kChars = 32;
        if (record.size() < field + 2 * kChars) continue;
        std::size_t end = 0;
        while (end < kChars && (record[field + 2 * end] | record[field + 2 * end + 1]) != 0) ++end;
        std::fill(record.begin() + field + 2 * end, record.begin() + field + 2 * kChars, 0);
    }
}

std::vector<uint8_t> changedRecord(std::vector<uint8_t> record) {
    // A record shorter than DEVMODEW comes back unchanged.
    if (record.size() < sizeof(DEVMODEW)) return record;
    DEVMODEW head;
    // The head is copied into a local struct and back, so the byte buffer is never accessed
    // through a misaligned pointer; bytes past the DEVMODEW head are kept as they are.
    std::memcpy(&head, record.data(), sizeof head);
    // The field bits mark orientation and copies as set, so a merge takes these two values from
    // the input.
    head.dmFields |= DM_ORIENTATION | DM_COPIES;
    head.dmOrientation = DMORIENT_LANDSCAPE;
    head.dmCopies = 3;
    std::memcpy(record.data(), &head, sizeof head);
    return record;
}

std::vector<std::string> documentLines(const PropertiesCall& ask) {
    std::vector<std::string> lines;
    // Mode 0 with no records asks only for the record size.
    lines.push_back(recordLine("properties-size", ask(0, nullptr, nullptr), nullptr, 0));
    std::vector<uint8_t> settings(kRecordBytes);
    lines.push_back(recordLine("properties-out", ask(kOutBuffer, settings.data(), nullptr),
                               settings.data(), settings.size()));
    // The input is built from the DM_OUT_BUFFER answer, so this step depends on the second
    // question having filled `settings`.
    std::vector<uint8_t> input = changedRecord(settings);
    // A fresh zeroed output, so only what the merging call writes shows up in the hex.
    std::vector<uint8_t> merged(kRecordBytes);
    lines.push_back(recordLine("properties-in-out",
                               ask(kInBuffer | kOutBuffer, merged.data(), input.data()),
                               merged.data(), merged.size()));
    return lines;
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    // A missing or unreadable file gives an empty list.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    // Truncates any earlier content; each line ends in '\n', which is where readLines splits them.
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
}

}  // namespace vem::test
