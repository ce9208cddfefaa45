// Byte pumping shared by the port kinds: a spool file into a non-blocking descriptor, with a
// bound on how long the other side may take nothing.
#pragma once

#include <filesystem>
#include <string>

#include "spooler/ports.h"

namespace vem::platform::host {

enum class Endpoint { File, Socket };

// Writes the whole spool file to `fd`. Fails, naming `where`, when a write fails or the
// descriptor takes nothing for `timeoutMs`.
Status pumpSpool(const std::filesystem::path& spool, int fd, Endpoint endpoint,
                 const std::string& where, int timeoutMs);

// Waits until `fd` can take bytes; false after timeoutMs without, or as soon as deliveries are
// cancelled.
bool waitWritable(int fd, int timeoutMs);

// How often a wait on a port looks at the cancel request, in milliseconds.
inline constexpr int kCancelPollMs = 100;

// The failure of a delivery to `where` that was cancelled.
Status cancelledFailure(const std::string& where);

// The message for the last system error, "where: what".
Status systemFailure(const std::string& where, const std::string& what, int error);

// Raw TCP delivery (socket_port.cpp).
Status deliverToSocket(const std::filesystem::path& spool, const PortTarget& target);

}  // namespace vem::platform::host
