#include "printerapp/printer_status.h"

#include <algorithm>
#include <vector>

namespace vem::printerapp {

namespace {

// ESC/POS real-time status bytes always have bit 1 and bit 4 set, bits 0 and 7 clear.
bool escposStatusByte(unsigned char b) {
    return (b & 0x93) == 0x12;
}

std::optional<PrinterStatus> parseEscPos(std::string_view a) {
    if (a.size() != 2) return std::nullopt;
    const auto offline = static_cast<unsigned char>(a[0]);  // DLE EOT 2
    const auto paper = static_cast<unsigned char>(a[1]);    // DLE EOT 4
    if (!escposStatusByte(offline) || !escposStatusByte(paper)) return std::nullopt;
    PrinterStatus s;
    s.coverOpen = (offline & 0x04) != 0;
    s.paperOut = (paper & 0x60) != 0 || (offline & 0x20) != 0;
    s.paperLow = (paper & 0x0C) != 0;
    s.error = (offline & 0x40) != 0;
    return s;
}

// The comma-separated fields of one STX ... ETX string.
std::vector<std::string_view> fields(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ',') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

bool flag(std::string_view f, bool& value) {
    if (f != "0" && f != "1") return false;
    value = f == "1";
    return true;
}

// ~HS: three strings STX ... ETX (CR LF between them). The first has the paper-out (2nd field)
// and pause (3rd) flags, the second the head-up flag (3rd) and the ribbon-out flag (4th).
std::optional<PrinterStatus> parseZpl(std::string_view a) {
    std::vector<std::string_view> strings;
    std::size_t pos = 0;
    while (strings.size() < 3) {
        const std::size_t stx = a.find('\x02', pos);
        if (stx == std::string_view::npos) return std::nullopt;
        const std::size_t etx = a.find('\x03', stx);
        if (etx == std::string_view::npos) return std::nullopt;
        strings.push_back(a.substr(stx + 1, etx - stx - 1));
        pos = etx + 1;
    }
    const auto first = fields(strings[0]);
    const auto second = fields(strings[1]);
    if (first.size() != 12 || second.size() != 11) return std::nullopt;
    PrinterStatus s;
    bool ribbonOut = false, underTemperature = false, overTemperature = false;
    if (!flag(first[1], s.paperOut) || !flag(first[2], s.paused) || !flag(second[2], s.coverOpen) ||
        !flag(second[3], ribbonOut) || !flag(first[10], underTemperature) ||
        !flag(first[11], overTemperature)) {
        return std::nullopt;
    }
    s.error = ribbonOut || underTemperature || overTemperature;
    return s;
}

// ESC ! ?: one byte, bit 0 head open, 1 paper jam, 2 out of paper, 3 out of ribbon, 4 paused,
// 7 other error; bits 5 and 6 say it is printing or waiting.
std::optional<PrinterStatus> parseTspl(std::string_view a) {
    if (a.size() != 1) return std::nullopt;
    const auto b = static_cast<unsigned char>(a[0]);
    PrinterStatus s;
    s.coverOpen = (b & 0x01) != 0;
    s.paperOut = (b & 0x04) != 0;
    s.paused = (b & 0x10) != 0;
    s.error = (b & 0x8A) != 0;
    return s;
}

}  // namespace

std::string_view statusQuery(PrinterLanguage language) {
    switch (language) {
        case PrinterLanguage::EscPos:
            return std::string_view("\x10\x04\x02\x10\x04\x04", 6);
        case PrinterLanguage::Zpl:
            return "~HS\r\n";
        case PrinterLanguage::Tspl:
            return "\x1b!?";
    }
    return {};
}

bool answerComplete(PrinterLanguage language, std::string_view answer) {
    switch (language) {
        case PrinterLanguage::EscPos:
            return answer.size() >= 2;
        case PrinterLanguage::Zpl:
            return std::count(answer.begin(), answer.end(), '\x03') >= 3;
        case PrinterLanguage::Tspl:
            return answer.size() >= 1;
    }
    return true;
}

std::optional<PrinterStatus> parseStatus(PrinterLanguage language, std::string_view answer) {
    switch (language) {
        case PrinterLanguage::EscPos:
            return parseEscPos(answer);
        case PrinterLanguage::Zpl:
            return parseZpl(answer);
        case PrinterLanguage::Tspl:
            return parseTspl(answer);
    }
    return std::nullopt;
}

}  // namespace vem::printerapp
