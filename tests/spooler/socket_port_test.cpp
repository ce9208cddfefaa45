/*
 * Tests delivery to socket ports against a Listener on the loopback address, and the parsing of
 * port target text. SetUp sets VEM_PORT_TIMEOUT_MS to 300 before any printer is opened, so stalled
 * deliveries give up quickly, and TearDown clears it. jobStatus reads the last listed job's status
 * straight from the store, or an empty string when there are no jobs.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "platform/text.h"
#include "spooler/job_table.h"
#include "spooler/ports.h"
#include "tests/spooler/spooler_fixture.h"

namespace vem::test {
namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

class SocketPortTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        setenv("VEM_PORT_TIMEOUT_MS", "300", 1);
    }
    void TearDown() override { unsetenv("VEM_PORT_TIMEOUT_MS"); }

    std::string jobStatus(host::HostPrinter& printer) {
        std::vector<host::JobRecord> jobs;
        EXPECT_TRUE(host::listJobs(printer.store(), printer.id(), jobs).ok());
        return jobs.empty() ? "" : jobs.back().status;
    }
};

// Sends a varied 1 MiB pattern. receiveOne runs on another thread from the start, because print
// does not return until the data has gone out. The listener reads until the sender closes.
TEST_F(SocketPortTest, AJobArrivesWholeAtTheListener) {
    Listener listener;
    listener.listenNow();
    addPrinter(u"Net", listener.target());
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 >> 3);
    auto received = std::async(std::launch::async, [&] { return listener.receiveOne(); });
    auto printer = open(u"Net");
    EXPECT_NE(print(*printer, bytes), 0u) << printer->lastFailure().message();
    // EXPECT_TRUE on the comparison keeps a mismatch from printing both megabyte strings.
    EXPECT_TRUE(received.get() == bytes);
    EXPECT_EQ(jobStatus(*printer), host::kJobPrinted);
}

// The refusing listener is bound but never listens. The stalling one has a 4096-byte receive
// buffer and never accepts or reads, so 16 MiB cannot fit in the socket buffers. The send
// therefore stalls until the 300 ms timeout fails it, and the 10-second bound catches a delivery
// that waits forever.
TEST_F(SocketPortTest, RefusedOrStalledPortsFailTheJobInBoundedTime) {
    Listener refusing;        // bound, never listening: connections are refused
    Listener stalling(4096);  // takes the connection, never reads
    stalling.listenNow();
    const struct {
        const char* what;
        std::u16string port;
        std::size_t bytes;
        const char* reason;
    } cases[] = {
        {"refused", refusing.target(), 100, "cannot connect"},
        {"stalled", stalling.target(), 16 << 20, "took no data for 300 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addPrinter(fromAnsi(c.what), c.port);
        auto printer = open(fromAnsi(c.what));
        const auto start = Clock::now();
        EXPECT_EQ(print(*printer, std::string(c.bytes, 'x')), 0u);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        EXPECT_NE(printer->lastFailure().message().find(c.reason), std::string::npos)
            << printer->lastFailure().message();
        EXPECT_EQ(jobStatus(*printer), host::kJobFailed);
    }
}

// A socket target takes a host name, an IPv4 address or a bracketed IPv6 address, and the service
// defaults to 9100. A port of 0, a port of 65536, a port with letters, an empty host, unbracketed
// IPv6, a trailing path, a spooler port name and a relative path are all refused. The device path
// parses as Stream and the other absolute path as File.
TEST(PortTargets, ParseTheTargetForms) {
    using host::PortKind;
    const struct {
        const char* text;
        bool valid;
        PortKind kind;
        const char* host;
        const char* service;
    } cases[] = {
        {"socket://printer.local:9101", true, PortKind::Socket, "printer.local", "9101"},
        {"socket://10.0.0.7", true, PortKind::Socket, "10.0.0.7", "9100"},
        {"socket://[::1]:9100", true, PortKind::Socket, "::1", "9100"},
        {"socket://[::1]", true, PortKind::Socket, "::1", "9100"},
        {"/dev/usb/lp0", true, PortKind::Stream, "", ""},
        {"/home/me/out.prn", true, PortKind::File, "", ""},
        {"socket://:9100", false, {}, "", ""},
        {"socket://host:0", false, {}, "", ""},
        {"socket://host:65536", false, {}, "", ""},
        {"socket://host:91x", false, {}, "", ""},
        {"socket://::1:9100", false, {}, "", ""},
        {"socket://[::1", false, {}, "", ""},
        {"socket://host/path", false, {}, "", ""},
        {"LPT1:", false, {}, "", ""},
        {"out.prn", false, {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto target = host::parsePortTarget(c.text);
        ASSERT_EQ(target.has_value(), c.valid);
        if (!target) continue;
        EXPECT_EQ(target->kind, c.kind);
        EXPECT_EQ(target->host, c.host);
        EXPECT_EQ(target->service, c.service);
    }
}

}  // namespace
}  // namespace vem::test
