// The printer's port as the firmware update reaches it on Linux: the device the update file is
// written to (a USB printer or serial device, or a raw TCP socket), and the component that
// answers the printer's control values over that port.
//
// Control values travel over a connection of their own: "VMCTL <value name> <bytes>\n" is sent
// and the printer's reply (at most that many bytes) is read until it closes the connection. On a
// socket port each question opens a new connection beside the data connection; on a device the
// question and reply share the device's stream while no update data is being written.
#pragma once

#include <memory>
#include <optional>

#include "spooler/ports.h"
#include "ui/firmware/firmware.h"

namespace vem::config {

// The device of a port target: streams and sockets; nothing for a file port.
std::unique_ptr<FirmwareDevice> openFirmwareDevice(const platform::host::PortTarget& target);

// The control values over the port; nothing for a file port.
std::unique_ptr<ControlChannel> portControlChannel(const platform::host::PortTarget& target);

}  // namespace vem::config
