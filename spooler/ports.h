// Printer ports of the host print system and the delivery of a finished job to one.
//
// A port is either a target or a spooler port name:
//   socket://HOST[:PORT]   raw TCP (port 9100 when none is given)
//   /dev/...               a device (USB printer class, serial line), written as a stream
//   /any/other/path        a file, replaced whole by each job
//   USBnnn                 the USB printer of that port number, found by USB discovery
//   LPT1:, COM1, FILE:...  the target configured for that name, else the file
//                          <root>/ports/<name>
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "spooler/store.h"

namespace vem::platform::host {

enum class PortKind {
    File,    // replaced whole: written beside the target, then renamed over it
    Stream,  // written in place: devices, pipes
    Socket,  // raw TCP
};

struct PortTarget {
    PortKind kind = PortKind::File;
    std::filesystem::path path;  // File and Stream
    std::string host;            // Socket
    std::string service;         // Socket: the port number
    std::string text;            // as it was written, for messages
};

// How long a port may refuse progress (connecting, or taking no bytes) before the job fails, in
// milliseconds; VEM_PORT_TIMEOUT_MS overrides it.
inline constexpr int kDefaultPortTimeoutMs = 30000;
int portTimeoutMs();

// Cancels the deliveries of this process: one under way stops within a fraction of a second and
// fails with kErrorPrintCancelled; its job is marked cancelled and its spool file kept. Safe to
// call from a signal handler. False lets deliveries run again.
void setDeliveriesCancelled(bool cancelled = true);
bool deliveriesCancelled();

// The target a port text stands for; nothing for a spooler port name or a malformed target
// (a socket without a host, a port number out of range).
std::optional<PortTarget> parsePortTarget(std::string_view text);

// Whether a printer may be given this port: any spooler port name, or a well-formed target.
Status checkPort(std::string_view port);

// Resolves a printer's port to the target the job goes to.
Status resolvePort(Store& store, std::string_view port, PortTarget& target);

// Configures the target of a spooler port name ("LPT1:" -> "/dev/usb/lp0"); an empty target
// removes the setting.
Status setPortTarget(Store& store, std::string_view port, std::string_view target);

// Sends the spool file to the target. A file port gets all the bytes or keeps its previous
// content.
Status deliverJob(const std::filesystem::path& spool, const PortTarget& target, int64_t jobId);

}  // namespace vem::platform::host
