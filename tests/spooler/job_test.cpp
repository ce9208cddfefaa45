/*
 * Drives print jobs through HostPrinter and checks both the delivered bytes and the job records in
 * the store. A job is started with startDoc, filled with write, and delivered by endDoc to its
 * port. That port may be a plain file, a spooler port name mapped under root/ports or to a
 * configured target, a device, or a pseudo terminal. Failed or interrupted deliveries must keep
 * the spool file and mark the job kJobFailed, with the failure message as its reason. Some tests
 * fork so that a resource limit or a SIGKILL hits only a child, and the parent then inspects what
 * was left on disk.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/text.h"
#include "spooler/job_table.h"
#include "spooler/ports.h"
#include "tests/spooler/spooler_fixture.h"

namespace vem::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

class JobTest : public HostTest {
  protected:
    // Lists the printer's jobs from its own store. A failed listing fails the test and yields an
    // empty list.
    std::vector<host::JobRecord> jobs(host::HostPrinter& printer) {
        std::vector<host::JobRecord> list;
        EXPECT_TRUE(host::listJobs(printer.store(), printer.id(), list).ok());
        return list;
    }
    // The path of the spool file that holds a job's bytes under the root, whether or not that file
    // still exists.
    fs::path spool(int64_t job) const { return host::spoolFile(temp_.root(), job); }
};

// The port file starts 5000 bytes long, longer than the job. Matching the job exactly therefore
// proves the file was replaced rather than overwritten from the start.
TEST_F(JobTest, AJobReplacesTheFilePortsOutputWhole) {
    const fs::path out = temp_.folder() / "out.prn";
    writeFile(out, std::string(5000, 'o'));
    addPrinter(u"P", fromAnsi(out.string()));
    auto printer = open(u"P");
    // The explicit length 16 keeps the embedded NUL bytes that the plain C string constructor
    // would cut off.
    const std::string bytes("\x1b@receipt\n\x00\xff\x1dV\x00", 16);
    const uint32_t job = print(*printer, bytes);
    ASSERT_NE(job, 0u) << printer->lastFailure().message();
    EXPECT_EQ(readFile(out), bytes);
    // A delivered job no longer has a spool file.
    EXPECT_FALSE(fs::exists(spool(job)));
    const auto list = jobs(*printer);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].status, host::kJobPrinted);
    EXPECT_EQ(list[0].size, bytes.size());
    // print writes one page and names the document test, which is where these values come from.
    EXPECT_EQ(list[0].pages, 1u);
    EXPECT_EQ(list[0].document, "test");
}

// LPT1: and COM1 are written under root/ports with the colon dropped, until setPortTarget points
// the port elsewhere. The lowercase lpt1: shows that port names match ignoring case. A target that
// is not a valid port form is refused.
TEST_F(JobTest, SpoolerPortNamesGoToTheirFileOrConfiguredTarget) {
    addPrinter(u"Parallel", u"LPT1:");
    addPrinter(u"Serial", u"COM1");
    ASSERT_NE(print(*open(u"Parallel"), "first"), 0u);
    ASSERT_NE(print(*open(u"Serial"), "serial"), 0u);
    EXPECT_EQ(readFile(temp_.root() / "ports" / "LPT1"), "first");
    EXPECT_EQ(readFile(temp_.root() / "ports" / "COM1"), "serial");

    auto printer = open(u"Parallel");
    const fs::path target = temp_.folder() / "lpt.out";
    ASSERT_TRUE(host::setPortTarget(printer->store(), "lpt1:", target.string()).ok());
    ASSERT_NE(print(*printer, "second"), 0u);
    EXPECT_EQ(readFile(target), "second");
    EXPECT_FALSE(host::setPortTarget(printer->store(), "LPT1:", "printer-in-the-hall").ok());
}

TEST_F(JobTest, AFailedDeliveryKeepsTheSpoolFileAndMarksTheJobFailed) {
    // Writing a file inside folder creates folder as a directory for the third case. missing is
    // never created, so the delivery cannot create its file there.
    writeFile(temp_.folder() / "folder" / "x", "");
    const struct {
        std::u16string port;
        const char* reason;
    } cases[] = {
        {u"USB001", "no such USB printer: USB001"},
        {u"/dev/vem-no-such-device", "cannot open"},
        {fromAnsi((temp_.folder() / "folder").string()), "is a folder"},
        {fromAnsi((temp_.folder() / "missing" / "out").string()), "cannot create"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(toAnsi(c.port));
        // A fresh printer per case, P0 to P3, so each job list holds only that case's job.
        const std::u16string name = u"P" + fromAnsi(std::to_string(n++));
        addPrinter(name, c.port);
        auto printer = open(name);
        const uint32_t job = printer->startDoc(u"doc", u"");
        ASSERT_NE(job, 0u);
        ASSERT_TRUE(printer->write("kept", 4, nullptr));
        // write succeeds because it only spools. The port is first touched at endDoc, which is
        // where each case fails.
        EXPECT_FALSE(printer->endDoc());
        EXPECT_NE(printer->lastFailure().message().find(c.reason), std::string::npos)
            << printer->lastFailure().message();
        const auto list = jobs(*printer);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].status, host::kJobFailed);
        // The stored reason is the same message the printer reports.
        EXPECT_EQ(list[0].reason, printer->lastFailure().message());
        EXPECT_EQ(readFile(spool(job)), "kept");
    }
}

// A file port holds its previous output or the whole new job, never a part: here the job's
// file cannot grow past 1000 bytes, so the delivery fails halfway.
TEST_F(JobTest, AFileDeliveryThatFailsHalfwayLeavesThePreviousOutput) {
    const fs::path out = temp_.folder() / "out.prn";
    writeFile(out, "previous job");
    addPrinter(u"P", fromAnsi(out.string()));
    // The limit and the ignored signal are set in a child, so they never reach the test process.
    // Ignoring SIGXFSZ turns a write past the limit into an error instead of killing the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        auto printer = open(u"P");
        const std::string bytes(5000, 'n');
        bool ok = printer && printer->startDoc(u"big", u"RAW") != 0 &&
                  printer->write(bytes.data(), uint32_t(bytes.size()), nullptr);
        // The limit is set after the 5000 bytes are spooled, so only the delivery to the port runs
        // into it. The child exits 0 only if endDoc then fails.
        const rlimit limit{1000, 1000};
        ok = ok && setrlimit(RLIMIT_FSIZE, &limit) == 0 && !printer->endDoc();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(out), "previous job");
    // Only the root folder, the sys folder and out.prn may remain, so the half-written delivery
    // left no file of its own beside the port's.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(temp_.folder()))
        left.push_back(e.path().filename());
    EXPECT_EQ(left.size(), 3u) << "only root, sys and out.prn";
    const auto list = jobs(*open(u"P"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].status, host::kJobFailed);
}

// A delivery killed halfway leaves its file beside the port's; the next delivery there removes
// it, but not the file of a delivery still writing, nor a file that is not one of ours.
TEST_F(JobTest, TheNextDeliveryRemovesAKilledDeliverysFile) {
    const fs::path out = temp_.folder() / "out.prn";
    addPrinter(u"P", fromAnsi(out.string()));
    const fs::path stale = temp_.folder() / ".out.prn.vem-7.tmp";
    const fs::path writing = temp_.folder() / ".out.prn.vem-8.tmp";
    const fs::path foreign = temp_.folder() / ".out.prn.vem-notes.tmp";
    // There are three leftovers: one with a numeric name and no lock, one with a numeric name
    // whose lock this test holds, and one whose name has no number.
    for (const fs::path& file : {stale, writing, foreign}) writeFile(file, "part");
    // An exclusive flock marks the file as belonging to a delivery still writing, so the next
    // delivery must leave it in place.
    const int held = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_NE(print(*open(u"P"), "job"), 0u);
    EXPECT_EQ(readFile(out), "job");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_TRUE(fs::exists(foreign));
    ::close(held);
}

// write and endDoc fail before any startDoc. The EMF data type is refused, while raw in lowercase
// is accepted. A second startDoc with a document open fails and leaves the first open for endDoc.
TEST_F(JobTest, DocumentCallsOutOfOrderFail) {
    addPrinter(u"P", u"LPT1:");
    auto printer = open(u"P");
    EXPECT_FALSE(printer->write("x", 1, nullptr));
    EXPECT_EQ(lastError(), host::kErrorNoStartDoc);
    EXPECT_FALSE(printer->endDoc());
    EXPECT_EQ(printer->startDoc(u"emf", u"NT EMF 1.008"), 0u);
    EXPECT_EQ(lastError(), host::kErrorInvalidDatatype);
    ASSERT_NE(printer->startDoc(u"one", u"raw"), 0u);
    EXPECT_EQ(printer->startDoc(u"two", u"RAW"), 0u);
    EXPECT_EQ(lastError(), host::kErrorInvalidPrinterState);
    EXPECT_TRUE(printer->endDoc());
}

// The printer object is destroyed at the end of the inner block with its document still open.
TEST_F(JobTest, APrinterClosedMidDocumentFailsTheJob) {
    addPrinter(u"P", u"LPT1:");
    uint32_t job = 0;
    {
        auto printer = open(u"P");
        job = printer->startDoc(u"cut short", u"RAW");
        ASSERT_NE(job, 0u);
        ASSERT_TRUE(printer->write("half", 4, nullptr));
    }
    const auto list = jobs(*open(u"P"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].status, host::kJobFailed);
    EXPECT_EQ(readFile(spool(job)), "half");
    // The job is failed, its spool file is kept, and nothing reached the port file.
    EXPECT_FALSE(fs::exists(temp_.root() / "ports" / "LPT1"));
}

// The child sets a value, writes and ends a page, then reports through the pipe and waits in
// pause. The parent sends SIGKILL only after reading that report, so the kill lands after
// everything was committed, and no destructor runs in the child.
TEST_F(JobTest, AProcessKilledMidJobLosesNothingCommitted) {
    addPrinter(u"P", u"LPT1:");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto printer = open(u"P");
        const uint32_t one = 1;
        const bool ok = printer && printer->setData(u"Committed", kRegDword, &one, 4) == 0 &&
                        printer->startDoc(u"killed", u"RAW") != 0 &&
                        printer->write("partial", 7, nullptr) && printer->endPage();
        if (write(ready[1], ok ? "y" : "n", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    // Closing the write end here makes read return 0 instead of blocking if the child exits
    // without writing.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(answer, 'y');

    // After reopening, the set value persists, and the unfinished job is recorded as failed with
    // its 7 spooled bytes.
    auto printer = open(u"P");
    EXPECT_EQ(readDword(*printer, u"Committed"), 1u);
    const auto list = jobs(*printer);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].status, host::kJobFailed);
    EXPECT_EQ(list[0].size, 7u);
    EXPECT_EQ(readFile(spool(list[0].id)), "partial");
}

// A serial line left in its default mode would turn "\n" into "\r\n"; the printer must get the
// bytes as they were spooled.
TEST_F(JobTest, ADeviceGetsTheBytesUnchanged) {
    // A pseudo terminal serves as the serial device. The test is skipped where none can be opened.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo terminals here";
    }
    const std::string device = ptsname(master);
    // Held open so the line stays up after the delivery closes it.
    const int keep = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(keep, 0);
    addPrinter(u"Serial", fromAnsi(device));
    std::string bytes;
    // All 256 byte values, newline and carriage return included, so any translation by the line
    // shows up.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    auto printer = open(u"Serial");
    ASSERT_NE(print(*printer, bytes), 0u) << printer->lastFailure().message();
    std::string got;
    pollfd p{master, POLLIN, 0};
    char buffer[512];
    // Reads until every byte has arrived. It stops early if the master stays silent for 2 seconds
    // or a read ends.
    while (got.size() < bytes.size() && poll(&p, 1, 2000) > 0) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, bytes);
    close(keep);
    close(master);
}

// borrowPrinter wraps the raw handle given to the driver. Writes through it land in the document
// that the owning printer started.
TEST_F(JobTest, TheHandleGivenToTheDriverReachesTheSamePrinter) {
    addPrinter(u"P", u"LPT1:");
    auto printer = open(u"P");
    ASSERT_NE(printer->startDoc(u"doc", u"RAW"), 0u);
    auto borrowed = borrowPrinter(printer->handle());
    ASSERT_TRUE(borrowed);
    EXPECT_TRUE(borrowed->write("via the handle", 14, nullptr));
    borrowed.reset();  // leaves the document open
    EXPECT_TRUE(printer->endDoc());
    EXPECT_EQ(readFile(temp_.root() / "ports" / "LPT1"), "via the handle");
}

}  // namespace
}  // namespace vem::test
