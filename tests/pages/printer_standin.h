// A printer stand-in on a local TCP port, for the firmware update: it answers the control values
// (status, version, checksum, the mode switches) on connections that ask "VMCTL <name> <bytes>",
// and records the bytes of every other connection, as a printer's port would take them.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vem::test {

class PrinterStandIn {
  public:
    struct Behaviour {
        bool leavesUpdateMode = true;
        bool offline = false;
        std::optional<std::size_t> dropAfter;  // closes a data connection after this many bytes
        std::string version = "FW 1.00";
        uint16_t checksum = 0x1234;
    };

    explicit PrinterStandIn(Behaviour behaviour);
    ~PrinterStandIn();
    PrinterStandIn(const PrinterStandIn&) = delete;
    PrinterStandIn& operator=(const PrinterStandIn&) = delete;

    std::string portUri() const;  // socket://127.0.0.1:<port>
    std::vector<uint8_t> received();
    std::vector<std::string> questions();
    bool inUpdateMode();

  private:
    void serve();
    std::vector<uint8_t> answer(const std::string& name, std::size_t size);

    Behaviour behaviour_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::mutex mutex_;
    bool updateMode_ = false;
    std::vector<uint8_t> received_;
    std::vector<std::string> questions_;
    std::thread thread_;
};

}  // namespace vem::test
