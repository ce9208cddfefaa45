// The printer's control values ("vmgetcmd1", "vmsetcmd3", ...): reading one is a question to the
// printer, which its port component answers, not a value kept in the store.
//
// A question travels over a connection of its own: "VMCTL <value name> <bytes>\n" is sent and
// the printer's reply (at most that many bytes) is read until it closes the connection or goes
// quiet. On a socket port each question opens a new connection beside the data connection; on a
// device the question and reply share the device's stream while no job is being written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "spooler/ports.h"

namespace vem::platform::host {

// Whether a value name is one of the printer's control values.
bool isControlValue(std::u16string_view valueName);

// The longest reply asked of the printer; larger buffers are asked for this many bytes.
inline constexpr std::size_t kMaxControlReplyBytes = 4096;

// Asks the printer behind `target`; the bytes it replied (1 to `size`, at most
// kMaxControlReplyBytes), or nothing when a file port has no component to ask, the port cannot
// be reached or the printer does not answer within `timeoutMs`.
std::optional<std::vector<uint8_t>> askControlValue(const PortTarget& target,
                                                    std::string_view valueName, std::size_t size,
                                                    int timeoutMs);

// Opens a socket or device port for reading and writing (a connection of its own on a socket);
// the descriptor, which the caller closes, or -1 when it cannot be opened or is a file port.
int openPortStream(const PortTarget& target);

// How long a control value waits for the printer's reply, in milliseconds.
inline constexpr int kControlReplyTimeoutMs = 5000;

}  // namespace vem::platform::host
