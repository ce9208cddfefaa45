// vemspool commands on printer data values: set-data, get-data, delete-data.
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/record_fields.h"
#include "tools/vemspool/commands.h"
#include "tools/vemspool/hex_dump.h"

namespace vem::spool {

namespace {

namespace fs = std::filesystem;
using platform::fromAnsi;

// Number of size-query-and-read rounds getData makes before it gives up on a value that keeps
// growing between rounds.
constexpr int kReadAttempts = 4;

// Gives the name get-data prints for a stored type code; any other code prints as its number, so 7
// shows as "type 7".
std::string typeName(uint32_t type) {
    switch (type) {
        case platform::kRegNone:
            return "REG_NONE";
        case platform::kRegSz:
            return "REG_SZ";
        case platform::kRegBinary:
            return "REG_BINARY";
        case platform::kRegDword:
            return "REG_DWORD";
        default:
            return "type " + std::to_string(type);
    }
}

// Numbers are read as vemprint's --set reads them: decimal or 0x hex, never octal.
std::optional<uint32_t> parseDword(const std::string& text) {
    const auto n = parseNumber(text);
    // The range check keeps the cast below lossless: "4294967296" and "-1" are refused rather than
    // wrapped to 0 or 0xFFFFFFFF.
    if (!n || *n < 0 || *n > 0xFFFFFFFFll) return std::nullopt;
    return static_cast<uint32_t>(*n);
}

// The bytes a value option stands for, with its type; a usage error when it is malformed.
int valueFromOptions(const Arguments& args, uint32_t& type, std::vector<uint8_t>& bytes) {
    // Adding the three presence tests as integers catches both no option and two options with one
    // check.
    const int given = args.has("--dword") + args.has("--string") + args.has("--binary");
    if (given != 1) return usageError("give exactly one of --dword, --string and --binary");
    if (args.has("--dword")) {
        const auto n = parseDword(args.value("--dword"));
        if (!n) return usageError("--dword takes a number from 0 to 4294967295 (or 0x...)");
        type = platform::kRegDword;
        bytes.resize(4);
        // The four bytes are copied in the host's byte order, so on a little-endian host 5 is
        // stored as 05 00 00 00.
        std::memcpy(bytes.data(), &*n, 4);
    } else if (args.has("--string")) {
        // Stored as the driver stores text: UTF-16 with its terminator.
        const std::string utf8 = args.value("--string");
        // The terminator is appended so it is stored too, but the round-trip check below compares
        // only the text before it.
        const std::u16string text = fromAnsi(utf8) + u'\0';
        // Text that does not convert to UTF-16 and back to the same bytes is refused, so only text
        // that survives the conversion is stored.
        if (platform::toAnsi(std::u16string_view(text).substr(0, text.size() - 1)) != utf8) {
            return usageError("--string takes UTF-8 text");
        }
        type = platform::kRegSz;
        // Two bytes for each UTF-16 unit, terminator included: "ab" is 3 units, so 6 bytes.
        bytes.resize(text.size() * 2);
        std::memcpy(bytes.data(), text.data(), bytes.size());
    } else {
        const std::string file = args.value("--binary");
        // The read is capped at kMaxValueBytes, and a file over the cap fails the same way as a
        // missing one.
        auto content = platform::readWholeFile(file, platform::kMaxValueBytes);
        if (!content) {
            return fail("cannot read " + file + " (missing, unreadable or larger than " +
                        std::to_string(platform::kMaxValueBytes) + " bytes)");
        }
        type = platform::kRegBinary;
        bytes = std::move(*content);
    }
    return kExitOk;
}

int setData(const Arguments& args, const fs::path& root) {
    uint32_t type = platform::kRegNone;
    std::vector<uint8_t> bytes;
    // The value options are checked before the printer is opened, so a malformed option is a usage
    // error and the store is not opened.
    if (int rc = valueFromOptions(args, type, bytes); rc != kExitOk) return rc;
    const auto name = nameArgument(args.positional[1], "the value name");
    if (!name) return kExitFailure;
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    const uint32_t rc =
        printer->setData(*name, type, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Any code other than success is reported through the printer's last failure message, not as
    // the bare code.
    return rc == platform::kErrorSuccess ? kExitOk : fail(printer->lastFailure().message());
}

// A REG_SZ value as text up to its terminator.
std::string textOf(const std::vector<uint8_t>& bytes) {
    // The bytes are read as whole UTF-16 units, so an odd trailing byte is dropped: 7 bytes give 3
    // units.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    // The view built from c_str() ends at the first NUL, so the stored terminator and anything
    // after it are not shown as text.
    return printable(platform::toAnsi(std::u16string_view(text.c_str())));
}

void describe(uint32_t type, const std::vector<uint8_t>& bytes) {
    std::printf("%s, %zu bytes", typeName(type).c_str(), bytes.size());
    // Only a DWORD of exactly 4 bytes is shown as a number; a DWORD of any other size gets only
    // its type, size and dump.
    if (type == platform::kRegDword && bytes.size() == 4) {
        uint32_t n = 0;
        std::memcpy(&n, bytes.data(), 4);
        // For example, 255 prints as ": 255 (0x000000ff)".
        std::printf(": %u (0x%08x)", n, n);
    } else if (type == platform::kRegSz) {
        std::printf(": \"%s\"", textOf(bytes).c_str());
    }
    // The hex dump is printed for every type, after any decoded form.
    std::printf("\n%s", hexDump(bytes).c_str());
}

// Fetches a value in a loop that first asks for its size and then reads it, and prints it raw or
// described.
int getData(const Arguments& args, const fs::path& root) {
    const auto name = nameArgument(args.positional[1], "the value name");
    if (!name) return kExitFailure;
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    uint32_t type = platform::kRegNone;
    uint32_t needed = 0;
    std::vector<uint8_t> bytes;
    // rc starts as more-data so the loop runs at least once, and that first round, with needed 0
    // and an empty buffer, only learns the size.
    uint32_t rc = platform::kErrorMoreData;
    // The value may grow between the size query and the read; ask again then.
    for (int attempt = 0; attempt < kReadAttempts && rc == platform::kErrorMoreData; ++attempt) {
        // The size is checked before the resize, so a reported size over kMaxValueBytes fails
        // before any memory is allocated for it.
        if (needed > platform::kMaxValueBytes) {
            return fail("value " + args.positional[1] + " is larger than " +
                        std::to_string(platform::kMaxValueBytes) + " bytes");
        }
        bytes.resize(needed);
        // Trace: round 0 passes 0 bytes, gets more-data and needed 12; round 1 passes 12 bytes and
        // succeeds, unless the value grew in between.
        rc = printer->getData(*name, &type, bytes.data(), needed, &needed);
    }
    // Still more-data after kReadAttempts rounds means the value changed size on every read.
    if (rc == platform::kErrorMoreData)
        return fail("value " + args.positional[1] + " keeps changing");
    // A missing value gets its own message naming the printer and the value, rather than the
    // printer's failure text.
    if (rc == platform::kErrorFileNotFound) {
        return fail("printer " + args.positional[0] + " has no value " + args.positional[1]);
    }
    if (rc != platform::kErrorSuccess) return fail(printer->lastFailure().message());
    // Trims the buffer to the size the last successful read reported.
    bytes.resize(needed);
    // With --raw only the bytes go to standard output, with no type line and no dump.
    if (args.has("--raw")) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    } else {
        describe(type, bytes);
    }
    // The flush is checked so that a write error on standard output ends with a failure exit.
    return std::fflush(stdout) == 0 ? kExitOk : fail("cannot write the value out");
}

// Deletes a value, reporting a missing value the same way get-data does.
int deleteData(const Arguments& args, const fs::path& root) {
    const auto name = nameArgument(args.positional[1], "the value name");
    if (!name) return kExitFailure;
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    const uint32_t rc = printer->deleteData(*name);
    if (rc == platform::kErrorFileNotFound) {
        return fail("printer " + args.positional[0] + " has no value " + args.positional[1]);
    }
    return rc == platform::kErrorSuccess ? kExitOk : fail(printer->lastFailure().message());
}

// The flag marks options that take a value: the three value options do, while --raw stands alone.
constexpr OptionSpec kSetOptions[] = {{"--dword", true}, {"--string", true}, {"--binary", true}};
constexpr OptionSpec kGetOptions[] = {{"--raw", false}};

// Each entry gives name, synopsis, help, options, minimum and maximum positional counts, and
// handler; runCommand checks the counts first, so the handlers read positional[0] and [1] without
// checking.
constexpr Command kCommands[] = {
    {"set-data", "PRINTER VALUE (--dword N | --string TEXT | --binary FILE)",
     "Stores the printer data value VALUE: a REG_DWORD number (decimal or 0x hex), a REG_SZ\n"
     "text (stored as UTF-16 with its terminator) or the bytes of FILE as REG_BINARY.",
     kSetOptions, 2, 2, setData},
    {"get-data", "PRINTER VALUE [--raw]",
     "Shows the type of the printer data value VALUE and a hex dump of its bytes; with --raw\n"
     "only the bytes, on standard output.",
     kGetOptions, 2, 2, getData},
    {"delete-data", "PRINTER VALUE", "Deletes the printer data value VALUE.", {}, 2, 2, deleteData},
};

}  // namespace

// Gives the static table as a span; main joins it with the other command groups.
std::span<const Command> dataCommands() {
    return kCommands;
}

}  // namespace vem::spool
