/*
 * Tests the vemspool command-line tool by running it as a child process against a temporary
 * print-system root and checking its exact output, exit codes and on-disk state. The fixture
 * writes three small driver files into a temporary folder. start() forks, sends stdout and stderr
 * to .out and .err in that folder, and execs the tool with --root. finish() waits for the child
 * and collects its output, and run() does both at once. Each call truncates the shared .out and
 * .err files, so runs are made one at a time. The exit codes checked are 0 for success, 2 for
 * usage errors and 1 for other failures.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/spooler/spooler_fixture.h"

namespace vem::test {
namespace {

namespace fs = std::filesystem;
namespace host = platform::host;

// Outcome of one tool run; exit stays -1 when the child did not exit normally, for example when a
// signal killed it.
struct Result {
    int exit = -1;
    std::string out;
    std::string err;
};

class VemspoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each file's contents are just its own name; install-driver only needs the files to exist
        // so it can copy them into the root.
        for (const char* file : {"vemrend6.dll", "vemrend6ui.dll", "vemrend6.dat"}) {
            write(file, file);
        }
    }

    // Test files live in the temporary folder, which is separate from temp_.root(), so relative
    // names in tool arguments resolve here.
    fs::path path(const std::string& name) const { return temp_.folder() / name; }
    void write(const std::string& name, std::string_view bytes) const {
        writeFile(path(name), bytes);
    }
    std::string read(const std::string& name) const { return readFile(path(name)); }

    // Runs vemspool on the temporary root, from the temporary folder; with a file size limit,
    // no file it writes may grow past that many bytes.
    Result run(std::vector<std::string> args, rlim_t fileSizeLimit = RLIM_INFINITY) const {
        return finish(start(std::move(args), fileSizeLimit));
    }

    // Starts vemspool as run() does, without waiting for it.
    pid_t start(std::vector<std::string> args, rlim_t fileSizeLimit = RLIM_INFINITY) const {
        // The executable path becomes argv[0] for execv, and --root comes before the caller's
        // arguments, so a "--" among them still ends the options after it.
        args.insert(args.begin(), {VEMSPOOL_PATH, "--root", temp_.root().string()});
        // The output paths are built in the parent, so the child makes only system calls between
        // fork and exec.
        const std::string out = path(".out").string(), err = path(".err").string();
        const pid_t child = fork();
        if (child == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Any setup failure in the child exits with 127, a code no test expects from the tool.
            if (o < 0 || e < 0 || chdir(temp_.folder().c_str()) != 0) _exit(127);
            dup2(o, 1);
            dup2(e, 2);
            // Soft and hard limits are equal; the RLIM_INFINITY default leaves file sizes
            // unlimited.
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
            // process. An ignored signal stays ignored across execv, which the full-spool test
            // relies on.
            signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
            std::vector<char*> argv;
            // data() gives the non-const char pointers execv wants; they point into args, which
            // lives until execv replaces the process image.
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            // execv does not search PATH, so VEMSPOOL_PATH must be a usable path.
            execv(argv[0], argv.data());
            _exit(127);
        }
        return child;
    }

    // Waits for a started vemspool and collects what it said.
    Result finish(pid_t child) const {
        int status = 0;
        // Blocks until the child ends, so the output files are complete before they are read.
        waitpid(child, &status, 0);
        // A child killed by a signal has WIFEXITED false and is reported as -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(".out"), read(".err")};
    }

    // Installs the driver and adds printer P on the file port out.prn.
    void installPrinter() const {
        // --config uses the "--opt=value" form while the other options are separate words, so
        // setup exercises both spellings.
        ASSERT_EQ(run({"install-driver", "Kalto KTL-PR100", "--driver", "vemrend6.dll", "--data",
                       "vemrend6.dat", "--config=vemrend6ui.dll"})
                      .exit,
                  0);
        // The port is given relative to the child's working folder; the printers listing later
        // shows it as an absolute path.
        ASSERT_EQ(
            run({"add-printer", "P", "--driver", "Kalto KTL-PR100", "--port", "./out.prn"}).exit,
            0);
    }

    // True only for non-empty text whose single newline is its last character: "x\n" passes, while
    // "x", "a\nb\n" and "" fail.
    static bool oneLine(const std::string& text) {
        return !text.empty() && text.back() == '\n' &&
               std::count(text.begin(), text.end(), '\n') == 1;
    }

    TempRoot temp_;
};

TEST_F(VemspoolTest, CommandsWorkEndToEnd) {
    installPrinter();
    // Installing copies the config DLL into the root's drivers/x64 folder.
    EXPECT_TRUE(fs::exists(temp_.root() / "drivers" / "x64" / "vemrend6ui.dll"));
    EXPECT_EQ(run({"set-default", "P"}).exit, 0);
    EXPECT_EQ(run({"printers"}).out,
              "P\tKalto KTL-PR100\t" + path("out.prn").string() + "\tdefault\n");

    EXPECT_EQ(run({"set-data", "P", "PPDataFlags", "--dword", "0x18"}).exit, 0);
    // 0x18 is 24, and the dump shows the value's four bytes in little-endian order.
    EXPECT_EQ(run({"get-data", "P", "PPDataFlags"}).out,
              "REG_DWORD, 4 bytes: 24 (0x00000018)\n"
              "00000000  18 00 00 00                                      |....|\n");
    EXPECT_EQ(run({"set-data", "P", "LogFolder", "--string", "c:\\log"}).exit, 0);
    // --raw prints the stored bytes: the six characters as UTF-16LE plus a two-byte terminator,
    // 6×2+2 = 14 bytes.
    EXPECT_EQ(run({"get-data", "P", "LogFolder", "--raw"}).out,
              std::string("c\0:\0\\\0l\0o\0g\0\0\0", 14));
    std::string forms(448, '\0');
    // The cast wraps i modulo 256, so every byte value, zero included, appears in the data.
    for (std::size_t i = 0; i < forms.size(); ++i) forms[i] = static_cast<char>(i);
    write("forms.bin", forms);
    EXPECT_EQ(run({"set-data", "P", "FORMS", "--binary", "forms.bin"}).exit, 0);
    EXPECT_EQ(run({"get-data", "P", "FORMS", "--raw"}).out, forms);
    // The header "REG_BINARY, 448 bytes\n" is 22 characters, so the 24-character prefix ends with
    // the hex dump's first offset digits "00".
    EXPECT_EQ(run({"get-data", "P", "FORMS"}).out.substr(0, 24), "REG_BINARY, 448 bytes\n00");
    EXPECT_EQ(run({"delete-data", "P", "FORMS"}).exit, 0);
    // Reading a value that was deleted is a failure (1), not a usage error.
    EXPECT_EQ(run({"get-data", "P", "FORMS"}).exit, 1);

    // The explicit length keeps the embedded and trailing NUL bytes, giving the 11 bytes the job
    // listing reports.
    write("sample.bin", std::string("\x1b@hello\n\x1dV\x00", 11));
    const Result sent = run({"send", "P", "sample.bin"});
    EXPECT_EQ(sent.exit, 0) << sent.err;
    EXPECT_EQ(read("out.prn"), read("sample.bin"));
    EXPECT_EQ(run({"send", "P", "sample.bin", "--title", "second\tcopy"}).exit, 0);
    // The tab in the second title is shown as '?' so the tab-separated columns stay intact.
    EXPECT_EQ(run({"jobs", "P"}).out, "1\tsample.bin\t11\tprinted\n2\tsecond?copy\t11\tprinted\n");

    EXPECT_EQ(run({"delete-printer", "P"}).exit, 0);
    EXPECT_EQ(run({"printers"}).out, "");
}

TEST_F(VemspoolTest, UsageErrorsExitTwoWithOneLine) {
    installPrinter();
    // Each case is malformed on the command line itself: a missing or unknown command, a misplaced
    // option, missing or conflicting arguments, 4294967296 (one past the 32-bit maximum), a
    // negative dword, install-driver without --data, or an unaccepted --environment value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--verbose", "printers"},
        {"send", "P"},
        {"jobs", "P", "Q"},
        {"get-data", "P", "V", "--hex"},
        {"set-data", "P", "V"},
        {"set-data", "P", "V", "--dword", "1", "--string", "1"},
        {"set-data", "P", "V", "--dword", "4294967296"},
        {"set-data", "P", "V", "--dword", "-1"},
        {"send", "P", "out.prn", "--title"},
        {"add-printer", "Q", "--port", "LPT1:"},
        {"install-driver", "D", "--driver", "vemrend6.dll", "--config", "vemrend6ui.dll"},
        {"install-driver", "D", "--driver", "a", "--data", "b", "--config", "c", "--environment",
         "Windows 95"},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        const std::string what = args.empty() ? "(nothing)" : args[0] + " ...";
        EXPECT_EQ(r.exit, 2) << what;
        EXPECT_TRUE(oneLine(r.err)) << what << ": " << r.err;
        // Usage errors write nothing to stdout.
        EXPECT_EQ(r.out, "") << what;
    }
}

TEST_F(VemspoolTest, FailuresExitOneWithOneLine) {
    installPrinter();
    const std::vector<std::vector<std::string>> cases = {
        {"get-data", "Nobody", "FORMS"},
        {"get-data", "P", "Missing"},
        {"delete-printer", "Nobody"},
        {"set-default", "Nobody"},
        {"send", "P", "no-such-file"},
        {"add-printer", "P", "--driver", "Kalto KTL-PR100", "--port", "LPT1:"},
        {"add-printer", "Q", "--driver", "Unknown", "--port", "LPT1:"},
        {"add-printer", "Q", "--driver", "Kalto KTL-PR100", "--port", "socket://:1"},
        {"set-port", "LPT1:", "nowhere"},
        {"install-driver", "D", "--driver", "absent.dll", "--data", "vemrend6.dat", "--config",
         "vemrend6ui.dll"},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        // args[0] is safe here because no case in this list is empty.
        EXPECT_EQ(r.exit, 1) << args[0];
        EXPECT_TRUE(oneLine(r.err) && r.err.starts_with("vemspool: ")) << args[0] << ": " << r.err;
    }

    ASSERT_EQ(run({"add-printer", "U", "--driver", "Kalto KTL-PR100", "--port", "USB001"}).exit, 0);
    write("job.bin", "bytes");
    const Result r = run({"send", "U", "job.bin"});
    EXPECT_EQ(r.exit, 1);
    // The job is recorded before delivery fails, and the test expects it as job 1, so none of the
    // failure cases above left a job behind.
    EXPECT_EQ(r.err, "vemspool: job 1 failed: port: no such USB printer: USB001\n");
    EXPECT_EQ(run({"jobs", "U"}).out, "1\tjob.bin\t5\tfailed\tport: no such USB printer: USB001\n");

    // Overwriting the store with 4096 'z' bytes makes it unreadable, and the report must say so
    // with the word "damaged".
    writeFile(temp_.root() / "spool.db", std::string(4096, 'z'));
    const Result corrupt = run({"printers"});
    EXPECT_EQ(corrupt.exit, 1);
    EXPECT_TRUE(oneLine(corrupt.err)) << corrupt.err;
    EXPECT_NE(corrupt.err.find("damaged"), std::string::npos) << corrupt.err;
}

// A mistyped root is reported, not made into a new, empty print system.
TEST_F(VemspoolTest, OnlyInstallingSetsUpARoot) {
    write("job.bin", "bytes");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"printers"},
                                               {"jobs", "P"},
                                               {"get-data", "P", "FORMS"},
                                               {"send", "P", "job.bin"},
                                               {"set-port", "LPT1:", "out.prn"}}) {
        const Result r = run(args);
        EXPECT_EQ(r.exit, 1) << args[0];
        EXPECT_EQ(r.err, "vemspool: store: no print system at " + temp_.root().string() +
                             ": install a driver first (vemspool install-driver)\n")
            << args[0];
        // A command that finds no print system must not create the root folder.
        EXPECT_FALSE(fs::exists(temp_.root())) << args[0];
    }
    // A root folder made by hand but holding no store is no print system either.
    fs::create_directories(temp_.root());
    // The tool could write into this root, yet it must still refuse and leave no spool.db behind.
    fs::permissions(temp_.root(), fs::perms::owner_all);
    EXPECT_EQ(run({"printers"}).exit, 1);
    EXPECT_FALSE(fs::exists(temp_.root() / "spool.db"));

    installPrinter();
    EXPECT_EQ(run({"printers"}).exit, 0);
}

TEST_F(VemspoolTest, JobsAreListedRetriedAndPurgedAcrossPrinters) {
    installPrinter();
    ASSERT_EQ(
        run({"add-printer", "Q", "--driver", "Kalto KTL-PR100", "--port", "./later/q.prn"}).exit,
        0);
    write("job.bin", "bytes");
    // Q's port lies in a folder that does not exist yet, so Q's two jobs fail while P's job
    // prints; ids run across printers, so P's job is 3.
    EXPECT_EQ(run({"send", "Q", "job.bin"}).exit, 1);
    EXPECT_EQ(run({"send", "Q", "job.bin", "--title", "kept"}).exit, 1);
    EXPECT_EQ(run({"send", "P", "job.bin"}).exit, 0);
    {
        // A held job: only a driver's refusal makes one, so the record is set by hand.
        host::Status status;
        // The store is opened directly because no command produces a held job; the block scope
        // ends the handle before the tool runs again.
        auto store = host::Store::open(temp_.root(), status);
        ASSERT_TRUE(store) << status.message();
        ASSERT_TRUE(
            store->run("UPDATE jobs SET status = 'held', reason = '' WHERE id = 2", {}).ok());
    }
    const std::string all = run({"jobs"}).out;
    // Without a printer name, each line starts with the printer's name, and P's lines come before
    // Q's.
    EXPECT_TRUE(all.starts_with("P\t3\tjob.bin\t5\tprinted\nQ\t1\tjob.bin\t5\tfailed\t")) << all;
    EXPECT_NE(all.find("\nQ\t2\tkept\t5\theld\n"), std::string::npos) << all;

    // Retrying needs a failed or held job whose bytes are still kept.
    EXPECT_EQ(run({"retry", "P", "3"}).exit, 1);
    EXPECT_EQ(run({"retry", "Q", "9"}).exit, 1);
    EXPECT_EQ(run({"retry", "Q", "x"}).exit, 2);
    EXPECT_EQ(run({"retry", "Q", "1"}).exit, 1);  // the port's folder is still missing
    fs::create_directories(path("later"));
    const Result retried = run({"retry", "Q", "1"});
    EXPECT_EQ(retried.exit, 0) << retried.err;
    EXPECT_EQ(retried.out, "job 1 printed\n");
    EXPECT_EQ(read("later/q.prn"), "bytes");
    // A retry that prints removes the job's kept bytes from spool/.
    EXPECT_FALSE(fs::exists(temp_.root() / "spool" / "1"));

    // Purging removes only Q's printed job 1; the held job 2 and its spool file remain, and the
    // unfiltered purge then removes P's printed job 3.
    EXPECT_EQ(run({"purge", "Q"}).out, "1 job removed\n");
    EXPECT_EQ(run({"jobs", "P"}).out, "3\tjob.bin\t5\tprinted\n");
    EXPECT_EQ(run({"purge"}).out, "1 job removed\n");
    EXPECT_EQ(run({"jobs"}).out, "Q\t2\tkept\t5\theld\n");
    EXPECT_TRUE(fs::exists(temp_.root() / "spool" / "2"));
    EXPECT_EQ(run({"purge", "Nobody"}).exit, 1);
}

// A printer that takes no data does not keep a cancel request waiting for the port's timeout.
TEST_F(VemspoolTest, ASignalCancelsADeliveryTheStalledPortHolds) {
    installPrinter();
    Listener stalling(4096);  // takes the connection, never reads
    stalling.listenNow();
    ASSERT_EQ(run({"add-printer", "S", "--driver", "Kalto KTL-PR100", "--port",
                   platform::toAnsi(stalling.target())})
                  .exit,
              0);
    // 16 MiB of data, so delivery cannot finish into a peer that never reads.
    write("big.bin", std::string(16 << 20, 'x'));
    int64_t job = 0;
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        // S is the only printer sending on this root, so the loop's jobs get ids 1 and 2.
        ++job;
        const pid_t child = start({"send", "S", "big.bin"});
        usleep(800 * 1000);  // well into the delivery, far from the 30 s timeout
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(child, sig), 0);
        const Result r = finish(child);
        // Finishing in under two seconds shows the signal, not the port's 30 s timeout, ended the
        // delivery.
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.err.find("cancelled"), std::string::npos) << r.err;
        // A cancelled job keeps all 16<<20 = 16777216 of its spooled bytes.
        EXPECT_EQ(fs::file_size(temp_.root() / "spool" / std::to_string(job)), 16u << 20);
    }
    const std::string jobs = run({"jobs", "S"}).out;
    const std::string reason = "\tcancelled\tport: " + platform::toAnsi(stalling.target()) +
                               ": the job was cancelled during delivery\n";
    EXPECT_EQ(jobs, "1\tbig.bin\t16777216" + reason + "2\tbig.bin\t16777216" + reason);
}

TEST_F(VemspoolTest, EveryCommandHasHelp) {
    const Result overview = run({"--help"});
    EXPECT_EQ(overview.exit, 0);
    for (const char* command :
         {"install-driver", "add-printer", "printers", "delete-printer", "set-default", "set-port",
          "set-data", "get-data", "delete-data", "send", "jobs", "caps", "hold-mismatched",
          "release", "cancel", "retry", "purge"}) {
        // The general help lists each command on its own line, indented by two spaces.
        EXPECT_NE(overview.out.find(std::string("\n  ") + command), std::string::npos) << command;
        const Result help = run({command, "--help"});
        EXPECT_EQ(help.exit, 0) << command;
        EXPECT_TRUE(help.out.starts_with(std::string("usage: vemspool [--root DIR] ") + command))
            << help.out;
    }
}

// Printer and document names never reach SQL text or a file path.
TEST_F(VemspoolTest, NamesAreOnlyData) {
    installPrinter();
    const std::vector<std::string> names = {"../../x", "a'; DROP TABLE printers;--",
                                            "Ceci n'est pas une imprimante \xe2\x84\xa2"};
    write("job.bin", "job");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run({"add-printer", name, "--driver", "Kalto KTL-PR100", "--port", "LPT1:"}).exit,
                  0);
        EXPECT_EQ(run({"set-data", name, name, "--string", name}).exit, 0);
        EXPECT_EQ(run({"get-data", name, name}).exit, 0);
        // The title also carries "../../" to show that document titles do not become paths.
        const Result sent = run({"send", name, "job.bin", "--title", "../../" + name});
        EXPECT_EQ(sent.exit, 0) << sent.err;
    }
    const std::string listed = run({"printers"}).out;
    for (const std::string& name : names) EXPECT_NE(listed.find(name + "\t"), std::string::npos);
    // Nothing was written beside the root but what the test itself put there.
    std::vector<std::string> outside;
    for (const auto& e : fs::directory_iterator(temp_.folder())) {
        outside.push_back(e.path().filename().string());
    }
    // Sorted because directory_iterator returns entries in no set order.
    std::sort(outside.begin(), outside.end());
    EXPECT_EQ(outside,
              (std::vector<std::string>{".err", ".out", "job.bin", "root", "sys", "vemrend6.dat",
                                        "vemrend6.dll", "vemrend6ui.dll"}));
}

// Numbers are read as vemprint's --set reads them: a leading 0 is not octal.
TEST_F(VemspoolTest, DwordsAreDecimalOrHex) {
    installPrinter();
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"010", "10 (0x0000000a)"},
        {"08", "8 (0x00000008)"},
        {"0x10", "16 (0x00000010)"},
        {"0XfF", "255 (0x000000ff)"},
        {"4294967295", "4294967295 (0xffffffff)"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run({"set-data", "P", "V", "--dword", c.text}).exit, 0) << c.text;
        const std::string out = run({"get-data", "P", "V"}).out;
        EXPECT_EQ(out.substr(0, out.find('\n')), std::string("REG_DWORD, 4 bytes: ") + c.shown);
    }
    // A bare prefix, a sign, an exponent, a binary prefix and leading whitespace are all usage
    // errors.
    for (const char* bad : {"0x", "0x-1", "1e3", "0b1", " 1", "+1"}) {
        EXPECT_EQ(run({"set-data", "P", "V", "--dword", bad}).exit, 2) << bad;
    }
}

// "--" ends the options, before the command as after it: a file may be called "-x".
TEST_F(VemspoolTest, DoubleDashEndsTheOptions) {
    installPrinter();
    write("-x", "dash");
    // The first "--" ends options before the command and the second ends them after it, so "-x" is
    // taken as the file name.
    const Result sent = run({"--", "send", "P", "--", "-x"});
    EXPECT_EQ(sent.exit, 0) << sent.err;
    EXPECT_EQ(read("out.prn"), "dash");
    // Without "--", "-x" is read as an option, which is a usage error.
    EXPECT_EQ(run({"send", "P", "-x"}).exit, 2);
}

// Two names that differ only in bytes that are not UTF-8 would become one printer.
TEST_F(VemspoolTest, NamesThatAreNotUtf8AreRefused) {
    installPrinter();
    const std::vector<std::vector<std::string>> cases = {
        {"add-printer", "A\xff", "--driver", "Kalto KTL-PR100", "--port", "LPT1:"},
        {"add-printer", "A\xc0\x80", "--driver", "Kalto KTL-PR100", "--port", "LPT1:"},
        {"add-printer", "B", "--driver", "Kalto KTL-PR100", "--port", "LPT\xfe:"},
        {"set-data", "P", "V\xed\xa0\x80", "--dword", "1"},
        {"set-data", "P", "LogFolder", "--string", "/x/\xff"},
        {"jobs", "P\xff"},
        {"set-port", "COM\xff", "/tmp/x"},
        {"install-driver", "D\xff", "--driver", "vemrend6.dll", "--data", "vemrend6.dat",
         "--config", "vemrend6ui.dll"},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        // Only a non-zero exit is required, because some of these may be usage errors and others
        // failures.
        EXPECT_NE(r.exit, 0) << args[0] << " " << args[1];
        EXPECT_TRUE(oneLine(r.err) && r.err.find("UTF-8") != std::string::npos)
            << args[0] << ": " << r.err;
    }
    // No printer was added: no line of the list starts with a name beginning "A" (the ports'
    // temporary paths may hold any letter, so only the names are looked at).
    const std::string printers = "\n" + run({"printers"}).out;
    EXPECT_EQ(printers.find("\nA"), std::string::npos) << printers;
}

// A spool file system that fills up keeps the system's own reason in the job.
TEST_F(VemspoolTest, AFullSpoolKeepsTheSystemsReason) {
    installPrinter();
    write("big.bin", std::string(1 << 20, 'b'));
    // The 256 KiB file size limit is below the 1 MiB job, so spooling the job hits EFBIG partway
    // through the copy.
    const Result r = run({"send", "P", "big.bin"}, 256 * 1024);
    EXPECT_EQ(r.exit, 1);
    const std::string reason = std::strerror(EFBIG);
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    const std::string listed = run({"jobs", "P"}).out;
    // The job is still recorded, with failed status and the system's error text as its reason.
    EXPECT_TRUE(listed.starts_with("1\tbig.bin\t")) << listed;
    EXPECT_NE(listed.find("\tfailed\t"), std::string::npos) << listed;
    EXPECT_NE(listed.find(reason), std::string::npos) << listed;
}

}  // namespace
}  // namespace vem::test
