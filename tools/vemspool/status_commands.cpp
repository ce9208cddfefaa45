// vemspool status: asks the printer behind a printer's port how it is, in its own language's
// status query (ESC/POS real-time status, ZPL host status, TSPL status), and says it in words.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/descriptor.h"
#include "platform/text.h"
#include "printerapp/printer_status.h"
#include "settings/device_data.h"
#include "settings/devmode.h"
#include "settings/printer_model.h"
#include "spooler/port_control.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

namespace {

namespace fs = std::filesystem;
using printerapp::PrinterLanguage;
using printerapp::PrinterStatus;

// How long the printer may take to answer; a printer that is off or busy says nothing.
constexpr int kDefaultAnswerMs = 3000;
constexpr std::size_t kMaxAnswerBytes = 1024;

std::optional<PrinterLanguage> languageNamed(std::string_view name) {
    if (name == "escpos") return PrinterLanguage::EscPos;
    if (name == "tspl") return PrinterLanguage::Tspl;
    if (name == "zpl") return PrinterLanguage::Zpl;
    return std::nullopt;
}

// The language the printer's jobs are sent in: its default settings when they name one, else its
// model's. Printers of the file hand-over language have no status to ask; they count as ESC/POS
// here only when nothing else is known.
PrinterLanguage printerLanguage(const platform::PrinterInfo& info) {
    if (info.devmode.size() >= kDevmodeSize) {
        Devmode record;
        std::memcpy(&record, info.devmode.data(), sizeof record);
        if (record.dm.dmSize == kPublicDevmodeSize && record.priv.signature == kPrivateSignature) {
            switch (record.priv.languageIndex) {
                case kLanguageTspl:
                    return PrinterLanguage::Tspl;
                case kLanguageZpl:
                    return PrinterLanguage::Zpl;
                case kLanguageEscPos:
                    return PrinterLanguage::EscPos;
                default:
                    break;
            }
        }
    }
    const std::string driver = platform::toAnsi(info.driverName);
    const std::size_t blank = driver.find(' ');
    if (blank != std::string::npos) {
        DeviceData data{};
        LoadModelFromJson(modelDatabaseResource(nullptr), data, driver.substr(0, blank),
                          driver.substr(blank + 1));
        if (data.languageDefault & 2) return PrinterLanguage::Tspl;
        if (data.languageDefault & 4) return PrinterLanguage::Zpl;
    }
    return PrinterLanguage::EscPos;
}

// Sends the query and reads until the answer is whole, the printer goes quiet for `waitMs` or it
// closes the connection. The bytes it answered.
std::string ask(int fd, PrinterLanguage language, int waitMs) {
    const std::string_view query = printerapp::statusQuery(language);
    for (std::size_t sent = 0; sent < query.size();) {
        const ssize_t n = ::write(fd, query.data() + sent, query.size() - sent);
        if (n <= 0) return {};
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (answer.size() < kMaxAnswerBytes && !printerapp::answerComplete(language, answer)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        answer.append(buf, static_cast<std::size_t>(n));
    }
    return answer;
}

std::string describe(const PrinterStatus& s) {
    std::string words;
    auto add = [&](bool on, const char* what) {
        if (!on) return;
        if (!words.empty()) words += ", ";
        words += what;
    };
    add(s.paperOut, "paper out");
    add(s.coverOpen, "cover open");
    add(s.paused, "paused");
    add(s.error, "error");
    add(s.paperLow && !s.paperOut, "paper low");
    return words.empty() ? "ready" : words;
}

int runStatus(const Arguments& args, const fs::path& root) {
    std::optional<PrinterLanguage> language;
    if (args.has("--language")) {
        language = languageNamed(args.value("--language"));
        if (!language) return usageError("--language takes escpos, tspl or zpl");
    }
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    const auto info = printer->printerInfo();
    if (!info) return report(printer->lastFailure());
    platform::host::PortTarget target;
    const std::string port = platform::toAnsi(info->portName);
    if (const auto s = platform::host::resolvePort(printer->store(), port, target); !s.ok()) {
        return report(s);
    }
    const PrinterLanguage asked = language.value_or(printerLanguage(*info));
    const platform::host::Descriptor stream(platform::host::openPortStream(target));
    std::optional<PrinterStatus> status;
    if (stream.isOpen()) {
        const int waitMs =
            platform::host::millisecondsFromEnvironment("VEM_STATUS_TIMEOUT_MS", kDefaultAnswerMs);
        status = printerapp::parseStatus(asked, ask(stream.get(), asked, waitMs));
    }
    if (!status) {
        // A file port, a printer that is off, or one that answers what no printer says.
        std::printf("no answer\n");
        return fail("the printer on " + target.text + " gave no status");
    }
    std::printf("%s\n", describe(*status).c_str());
    return kExitOk;
}

constexpr OptionSpec kStatusOptions[] = {{"--language", true}};

constexpr Command kCommands[] = {
    {"status", "PRINTER [--language escpos|tspl|zpl]",
     "Asks the printer on PRINTER's port for its status and prints one line: \"ready\", or what\n"
     "keeps it from printing (\"paper out\", \"cover open\", \"paused\", \"error\", also \"paper "
     "low\"),\n"
     "or \"no answer\" (exit status 1) when it does not answer within VEM_STATUS_TIMEOUT_MS\n"
     "(3000). The query is the one of the printer's language, from its default settings or its\n"
     "model.",
     kStatusOptions, 1, 1, runStatus},
};

}  // namespace

std::span<const Command> statusCommands() {
    return kCommands;
}

}  // namespace vem::spool
