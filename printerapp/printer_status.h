// What a thermal printer says about itself: the status queries of its language and the reading
// of their answers. Queries are sent between jobs, never inside a job's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vem::printerapp {

enum class PrinterLanguage { EscPos, Zpl, Tspl };

struct PrinterStatus {
    bool paperOut = false;
    bool paperLow = false;
    bool coverOpen = false;
    bool paused = false;
    bool error = false;  // a jam, a ribbon out, a head fault
};

// The bytes that ask the printer for its status. ESC/POS asks twice (DLE EOT 2 for the cover,
// DLE EOT 4 for the paper), so the answer is two bytes.
std::string_view statusQuery(PrinterLanguage language);

// Whether `answer` holds the whole answer to the query (ZPL's ends with its third ETX).
bool answerComplete(PrinterLanguage language, std::string_view answer);

// The status in an answer; nothing when the answer is not one (garbage, or cut short).
std::optional<PrinterStatus> parseStatus(PrinterLanguage language, std::string_view answer);

}  // namespace vem::printerapp
