// Text commands and the user's command texts.
#include "render/writers/command_output.h"

#include "platform/text.h"
#include "settings/text.h"

namespace vem {

std::ptrdiff_t writeText(OutputBuffer& out, std::string_view text) {
    if (text.empty()) return 0;
    return out.writeBytes(text.data(), text.size());
}

std::string_view userCommandText(const Devmode& settings, CommandPhase phase,
                                 char (&buffer)[kCommandTextSize]) {
    const auto index = static_cast<std::size_t>(phase);
    if (index >= kUserCommandCount) return {};
    const std::u16string_view text = textView(settings.priv.userCommands[index]);
    if (text.empty() || text.size() >= kCommandTextSize) return {};
    // The whole buffer less the terminator's place, not one byte per character: texts in a
    // multi-byte code page would otherwise never fit and be dropped.
    const auto n = platform::toAnsiInto(text, buffer, kCommandTextMaxChars);
    if (!n) return {};
    return {buffer, *n};
}

}  // namespace vem
