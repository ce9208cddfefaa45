// vemspool caps: every device capability the printer's interface library answers, as an
// application would ask them with DeviceCapabilities.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text.h"
#include "spooler/interface_library.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

namespace {

namespace fs = std::filesystem;

// What the output buffer of a capability holds, element by element.
enum class Output {
    None,     // only the return value counts
    Extent,   // the return value packs x (low word) and y (high word)
    Words,    // 16-bit numbers
    Dwords,   // 32-bit numbers
    Points,   // pairs of 32-bit numbers
    Names24,  // text slots of 24, 32 or 64 UTF-16 characters
    Names32,
    Names64,
};

// index is the capability number passed to deviceCapabilities, name is printed beside it, and
// output says whether the first answer is a count of elements and how each element is read.
struct Capability {
    uint16_t index;
    const char* name;
    Output output;
};

// The table's order is the output's order, one line per entry, whatever the printer answers.
constexpr Capability kCapabilities[] = {
    {1, "DC_FIELDS", Output::None},
    {2, "DC_PAPERS", Output::Words},
    {3, "DC_PAPERSIZE", Output::Points},
    {4, "DC_MINEXTENT", Output::Extent},
    {5, "DC_MAXEXTENT", Output::Extent},
    {6, "DC_BINS", Output::Words},
    {7, "DC_DUPLEX", Output::None},
    {8, "DC_SIZE", Output::None},
    {9, "DC_EXTRA", Output::None},
    {10, "DC_VERSION", Output::None},
    {11, "DC_DRIVER", Output::None},
    {12, "DC_BINNAMES", Output::Names24},
    {13, "DC_ENUMRESOLUTIONS", Output::Points},
    {14, "DC_FILEDEPENDENCIES", Output::Names64},
    {15, "DC_TRUETYPE", Output::None},
    {16, "DC_PAPERNAMES", Output::Names64},
    {17, "DC_ORIENTATION", Output::None},
    {18, "DC_COPIES", Output::None},
    {19, "DC_BINADJUST", Output::None},
    {20, "DC_EMF_COMPLIANT", Output::None},
    {21, "DC_DATATYPE_PRODUCED", Output::Names64},
    {22, "DC_COLLATE", Output::None},
    {23, "DC_MANUFACTURER", Output::None},
    {24, "DC_MODEL", Output::None},
    {25, "DC_PERSONALITY", Output::Names32},
    {26, "DC_PRINTRATE", Output::None},
    {27, "DC_PRINTRATEUNIT", Output::None},
    {28, "DC_PRINTERMEM", Output::None},
    {29, "DC_MEDIAREADY", Output::Names64},
    {30, "DC_STAPLE", Output::None},
    {31, "DC_PRINTRATEPPM", Output::None},
    {32, "DC_COLORDEVICE", Output::None},
    {33, "DC_NUP", Output::Dwords},
    {34, "DC_MEDIATYPENAMES", Output::Names64},
    {35, "DC_MEDIATYPES", Output::Dwords},
};

// The all-ones answer means the capability is not answered; it is printed as "-" and no elements
// are asked for.
constexpr uint32_t kNotAnswered = 0xFFFFFFFFu;
// More elements than any printer has; a count above it is not believed.
constexpr uint32_t kMaxElements = 4096;

// Bytes per element in the output buffer; None and Extent give 0, which stops listCapabilities
// from making a second call. A Names64 slot is 64 UTF-16 characters, so 128 bytes.
std::size_t elementBytes(Output output) {
    switch (output) {
        case Output::Words:
            return 2;
        case Output::Dwords:
            return 4;
        case Output::Points:
            return 8;
        case Output::Names24:
            return 24 * 2;
        case Output::Names32:
            return 32 * 2;
        case Output::Names64:
            return 64 * 2;
        default:
            return 0;
    }
}

// The elements of an answer, separated by blanks; names quoted.
std::string describeElements(Output output, const std::vector<uint8_t>& buffer, uint32_t count) {
    std::string text;
    const std::size_t size = elementBytes(output);
    for (uint32_t i = 0; i < count; ++i) {
        // Element i starts at i * size; the caller passes a count no larger than the number of
        // elements the buffer was sized for, so p stays inside it.
        const uint8_t* p = buffer.data() + i * size;
        if (!text.empty()) text += ' ';
        if (output == Output::Words) {
            uint16_t v = 0;
            std::memcpy(&v, p, 2);
            text += std::to_string(v);
        } else if (output == Output::Dwords) {
            uint32_t v = 0;
            std::memcpy(&v, p, 4);
            text += std::to_string(v);
        } else if (output == Output::Points) {
            int32_t x = 0, y = 0;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + 4, 4);
            text += std::to_string(x) + "x" + std::to_string(y);
        } else {
            // The slot is copied into a string of its own length, and c_str() then stops the view
            // at the first NUL; a name that fills the whole slot still ends at the string's own
            // terminator. printable() turns control characters into '?' so each answer stays on
            // one line.
            std::u16string name(size / 2, u'\0');
            std::memcpy(name.data(), p, size);
            text += "\"" + printable(platform::toAnsi(std::u16string_view(name.c_str()))) + "\"";
        }
    }
    return text;
}

int listCapabilities(const Arguments& args, const fs::path& root) {
    auto printer = openNamedPrinter(root, args.positional[0]);
    if (!printer) return kExitFailure;
    platform::host::Status status;
    // A null ui with an ok status means the lookup worked but the driver names no interface
    // library; a failed status carries its own message.
    const auto ui = platform::host::printerInterface(
        printer->store(), platform::fromAnsi(args.positional[0]), status);
    if (!ui) {
        return fail(status.ok()
                        ? "the driver of " + args.positional[0] + " has no interface library"
                        : status.message());
    }
    // The name is copied into a writable UTF-16 string because the call takes a non-const PWSTR.
    std::u16string name = platform::fromAnsi(args.positional[0]);
    auto* device = reinterpret_cast<PWSTR>(name.data());
    for (const Capability& c : kCapabilities) {
        // The first call passes no output buffer, so the answer is only the value or the number of
        // elements.
        const uint32_t value =
            ui->deviceCapabilities(printer->handle(), device, c.index, nullptr, nullptr);
        std::printf("%u\t%s\t", unsigned{c.index}, c.name);
        if (value == kNotAnswered) {
            std::printf("-\n");
            continue;
        }
        if (c.output == Output::Extent) {
            // The low 16 bits are x and the high 16 bits are y: 0x00C80064 prints as "100x200".
            std::printf("%ux%u\n", value & 0xFFFF, value >> 16);
            continue;
        }
        std::printf("%u", value);
        const std::size_t size = elementBytes(c.output);
        // With no element size, no elements, or a count above kMaxElements, only the number is
        // printed and the second call is never made.
        if (size == 0 || value == 0 || value > kMaxElements) {
            std::printf("\n");
            continue;
        }
        // The buffer is zero-filled, so elements the library leaves unwritten show as 0 or as
        // empty names.
        std::vector<uint8_t> buffer(size * value, 0);
        const uint32_t again =
            ui->deviceCapabilities(printer->handle(), device, c.index, buffer.data(), nullptr);
        // The second answer may differ from the first; taking the smaller one keeps the read
        // inside the buffer. With value 5 and again 3, three elements are shown; a second "not
        // answered" shows none.
        const uint32_t shown = again == kNotAnswered ? 0 : std::min(again, value);
        std::printf("\t%s\n", describeElements(c.output, buffer, shown).c_str());
    }
    // fflush reports a failed write to standard output, which the printf calls above do not check.
    return std::fflush(stdout) == 0 ? kExitOk : fail("cannot write the capabilities out");
}

// caps takes exactly one positional argument (the printer name) and has no options.
constexpr Command kCommands[] = {
    {"caps",
     "PRINTER",
     "Asks the printer's interface library for every device capability, one a line: the index,\n"
     "its name, the answer (\"-\" when it is not answered) and, for lists, the elements\n"
     "(numbers, WIDTHxHEIGHT pairs in tenths of a millimetre or dots per inch, quoted names).",
     {},
     1,
     1,
     listCapabilities},
};

}  // namespace

std::span<const Command> capabilityCommands() {
    return kCommands;
}

}  // namespace vem::spool
