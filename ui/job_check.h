// The spooler's question before a job prints: do the job's settings fit the loaded paper?
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/printer.h"

namespace vem {

struct JobCheck {
    bool mayPrint = false;
    uint32_t messageId = 0;  // the text id of the refusal; 0 when the job may print
};

// Checks a job's settings record (empty: none) against the printer's current paper. A refusal's
// text goes to `text` (`textChars` characters with the terminator, cut to fit); `needed` receives
// the characters of the whole text with its terminator, 0 when none was written.
JobCheck CheckJob(std::unique_ptr<platform::Printer> printer, std::span<const uint8_t> settings,
                  char16_t* text, uint32_t textChars, uint32_t& needed);

}  // namespace vem
