// What applications learn from the interface library about one printer, as lines of text that
// the Linux and the Windows builds produce alike. The Linux test writes them from the host print
// system; the Windows test asks the system spooler the same questions and compares line by line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vem::test {

// The printer both tests create, and the record size the library answers with.
inline constexpr char16_t kAnswerPrinter[] = u"Vem Answers";
inline constexpr char16_t kAnswerDriver[] = u"Kalto KTL-PR100";
inline constexpr uint32_t kRecordBytes = 2968;

// Registers kAnswerDriver with the files of these names, which must be in the driver directory,
// and adds kAnswerPrinter on `port`. Empty on success, otherwise what failed.
// `settings` becomes the printer's stored default record when given.
std::string addAnswerPrinter(std::u16string_view renderFile, std::u16string_view dataFile,
                             std::u16string_view uiFile, std::u16string_view port,
                             std::vector<uint8_t> settings = {});

// Zeroes what follows the terminators of dmDeviceName and dmFormName. Windows' spooler keeps a
// printer's default record in its ANSI form (Wine's does), so only the names themselves survive.
void clearNameTails(std::vector<uint8_t>& record);

// How a capability writes its output: not at all, 16-bit numbers, pairs of 32-bit numbers, or
// UTF-16 names in slots of a fixed number of characters.
enum class CapabilityOutput { None, Numbers16, Pairs32, Names };

struct CapabilityIndex {
    uint16_t index;
    CapabilityOutput output;
    uint32_t slotChars;  // Names only
    bool limited;        // the first 32-bit value of the buffer limits the slots
};

// Every index applications may ask for, and one the library does not serve.
const std::vector<CapabilityIndex>& capabilityIndexes();

// The slot limit given to the two limited indexes.
inline constexpr uint32_t kSlotLimit = 2;
// Room for any answer: the library trusts the caller's buffer.
inline constexpr std::size_t kOutputBytes = 1 << 16;

// One capability as asked twice: without a buffer, then with a zeroed buffer of kOutputBytes
// (whose first 32-bit value is kSlotLimit for the limited indexes).
struct CapabilityAnswer {
    int32_t withoutBuffer = 0;
    int32_t withBuffer = 0;
    std::vector<int64_t> numbers;
    std::vector<std::u16string> names;
};

// Reads one name slot of `chars` characters.
using SlotReader = std::function<std::u16string(const uint8_t* slot, uint32_t chars)>;
// The library's own form: UTF-16 slots.
std::u16string readWideSlot(const uint8_t* slot, uint32_t chars);

// Decodes the output of a call that returned `withBuffer`; name slots are `charBytes` wide.
void decodeOutput(const CapabilityIndex& index, const uint8_t* output, CapabilityAnswer& answer,
                  uint32_t charBytes = 2, const SlotReader& read = readWideSlot);

// Asks every index through `ask` (index, output buffer or null) and returns one line each.
using CapabilityCall = std::function<int32_t(uint16_t index, void* output)>;
std::vector<std::string> capabilityLines(const CapabilityCall& ask);
std::string capabilityLine(uint16_t index, const CapabilityAnswer& answer);

// DocumentProperties with mode 0 (the record size), DM_OUT_BUFFER (the printer's settings) and
// DM_IN_BUFFER | DM_OUT_BUFFER (the printer's settings with changedRecord merged in), one line
// each. `ask` gets the mode, the output record (kRecordBytes, zeroed) or null, and the input
// record or null.
using PropertiesCall = std::function<int32_t(uint32_t mode, uint8_t* output, uint8_t* input)>;
std::vector<std::string> documentLines(const PropertiesCall& ask);
inline constexpr uint32_t kOutBuffer = 2;  // DM_OUT_BUFFER
inline constexpr uint32_t kInBuffer = 8;   // DM_IN_BUFFER

// A settings record as one line: label, the call's value, and the bytes in hex.
std::string recordLine(std::string_view label, int32_t value, const uint8_t* record,
                       std::size_t size);

// The input record of the DM_IN_BUFFER question: `record` asking for 3 copies in landscape.
std::vector<uint8_t> changedRecord(std::vector<uint8_t> record);

std::vector<std::string> readLines(const std::filesystem::path& path);
void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace vem::test
