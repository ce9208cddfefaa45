// Text commands and the user's command texts, as the writers send them.
#pragma once

#include <cstddef>
#include <string_view>

#include "render/output/command_text.h"
#include "render/output/output_buffer.h"
#include "render/writers/language_writer.h"

namespace vem {

// Writes the text without a terminator; an empty text writes nothing. The result of writeBytes.
std::ptrdiff_t writeText(OutputBuffer& out, std::string_view text);

// Writes fixed command bytes.
template <std::size_t N>
std::ptrdiff_t writeCommand(OutputBuffer& out, const uint8_t (&bytes)[N]) {
    return out.writeBytes(bytes, N);
}

// The user's command text of a phase, converted to the ANSI code page into `buffer`, sent
// unchanged (nothing in it is interpreted). Empty when nothing is to be sent: an empty text, a
// text of kCommandTextSize characters or more, or one whose conversion exceeds the buffer.
std::string_view userCommandText(const Devmode& settings, CommandPhase phase,
                                 char (&buffer)[kCommandTextSize]);

}  // namespace vem
