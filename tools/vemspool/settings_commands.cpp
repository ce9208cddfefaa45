// vemspool commands on settings records through the printer's interface library: the printer's
// default record (defaults) and the driver's conversion of a record (convert-devmode).
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/devmode.h"
#include "settings/record_fields.h"
#include "spooler/interface_library.h"
#include "spooler/printer_table.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

namespace {

namespace fs = std::filesystem;
using platform::host::InterfaceLibrary;

// Uses memcpy, so the offset needs no alignment. The caller must ensure offset + 2 is within the
// record.
uint16_t readU16(const std::vector<uint8_t>& record, std::size_t offset) {
    uint16_t v = 0;
    std::memcpy(&v, record.data() + offset, sizeof v);
    return v;
}

// A field's value as text, or nothing when the record has no room for it.
std::optional<std::string> fieldText(const std::vector<uint8_t>& record, const RecordField& f) {
    // kRecordHeaderBytes must be present before dmSize and dmDriverExtra can be read.
    if (record.size() < kRecordHeaderBytes) return std::nullopt;
    const std::size_t publicSize = readU16(record, offsetof(DEVMODEW, dmSize));
    const std::size_t privateSize = readU16(record, offsetof(DEVMODEW, dmDriverExtra));
    // A private field is placed after the public part and bounded by dmSize + dmDriverExtra; a
    // public field is bounded by dmSize. For example, with dmSize 220, a private field at offset 4
    // starts at 224. Both bounds are also checked against the real byte count, because the
    // declared sizes may claim more than the record holds.
    const std::size_t at = (f.isPrivate ? publicSize : 0) + f.offset;
    const std::size_t end = f.isPrivate ? publicSize + privateSize : publicSize;
    // A text field is chars UTF-16 units (2 bytes each), I16 and U16 fields are 2 bytes, and every
    // other type is 4 bytes.
    const std::size_t size = f.type == FieldType::Text                              ? f.chars * 2
                             : f.type == FieldType::I16 || f.type == FieldType::U16 ? 2
                                                                                    : 4;
    if (at + size > end || at + size > record.size()) return std::nullopt;
    const uint8_t* p = record.data() + at;
    if (f.type == FieldType::Text) {
        // The copy has its own terminator. Taking c_str stops the view at the first NUL, so
        // padding is dropped, and a slot with no NUL is still read whole.
        std::u16string text(f.chars, u'\0');
        std::memcpy(text.data(), p, size);
        return printable(platform::toAnsi(std::u16string_view(text.c_str())));
    }
    // bits starts at zero, so a 2-byte copy leaves the other two bytes zero. The I16 cast then
    // sign-extends, turning 0xFFFF into -1, while U16 and U32 fields print unsigned.
    uint32_t bits = 0;
    std::memcpy(&bits, p, size);
    switch (f.type) {
        case FieldType::I16:
            return std::to_string(static_cast<int16_t>(bits));
        case FieldType::I32:
            return std::to_string(static_cast<int32_t>(bits));
        default:
            return std::to_string(bits);
    }
}

// The record the interface library makes of `input` (empty: none) for the printer, as
// DocumentProperties without a sheet: the size first, then the record with DM_COPY|DM_UPDATE.
platform::host::Status documentProperties(const InterfaceLibrary& ui,
                                          platform::host::HostPrinter& printer, std::u16string name,
                                          std::vector<uint8_t> input,
                                          std::vector<uint8_t>& output) {
    // Two calls share one header. The first has no pdmOut and returns the size needed. The second
    // fills output. input and name are taken by value, so the buffers that pdmIn and
    // pszPrinterName point into live for both calls.
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer.handle();
    header.pszPrinterName = reinterpret_cast<LPWSTR>(name.data());
    header.pdmIn = input.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(input.data());
    const LONG size = ui.documentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header));
    // A size of zero or less, or one above kMaxDevmodeBytes, is refused before any buffer is
    // allocated.
    if (size <= 0 || static_cast<std::size_t>(size) > platform::host::kMaxDevmodeBytes) {
        return platform::host::Status::failure(platform::kErrorInvalidData, "documentProperties",
                                               "driver", "the driver gave no settings record size");
    }
    output.assign(static_cast<std::size_t>(size), 0);
    header.pdmOut = reinterpret_cast<DEVMODEW*>(output.data());
    header.cbOut = static_cast<DWORD>(output.size());
    header.fMode = DM_COPY | DM_UPDATE;
    // A result below 1 counts as refused, and the error code comes from lastError.
    if (ui.documentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)) < 1) {
        return platform::host::Status::failure(platform::lastError(), "documentProperties",
                                               "driver", "the driver refused the settings record");
    }
    return {};
}

// The printer and its interface library, or nothing after reporting why.
struct Opened {
    // Members are destroyed in reverse order, so ui is released before the printer it was obtained
    // from.
    std::unique_ptr<platform::host::HostPrinter> printer;
    std::unique_ptr<InterfaceLibrary> ui;
};

std::optional<Opened> openWithInterface(const fs::path& root, const std::string& name) {
    Opened o;
    o.printer = openNamedPrinter(root, name);
    if (!o.printer) return std::nullopt;
    platform::host::Status status;
    // A null library with an ok status means the driver has no interface library. A null library
    // with a failed status uses that status's message instead.
    o.ui = platform::host::printerInterface(o.printer->store(), platform::fromAnsi(name), status);
    if (!o.ui) {
        fail(status.ok() ? "the driver of " + name + " has no interface library"
                         : status.message());
        return std::nullopt;
    }
    return o;
}

int defaults(const Arguments& args, const fs::path& root) {
    std::vector<FieldChange> changes;
    // Every --set assignment is parsed before the printer is opened, so a malformed one fails
    // without opening anything.
    for (const std::string& assignment : args.values("--set")) {
        std::string error;
        auto change = parseFieldChange(assignment, error);
        if (!change) return usageError(error);
        changes.push_back(std::move(*change));
    }
    auto opened = openWithInterface(root, args.positional[0]);
    if (!opened) return kExitFailure;
    const std::u16string name = platform::fromAnsi(args.positional[0]);
    const auto info = opened->printer->printerInfo();
    if (!info) return fail(opened->printer->lastFailure().message());
    std::vector<uint8_t> record;
    // The stored default record is passed through the driver first, so the fields shown are the
    // driver's view of it, not the raw stored bytes.
    if (auto s = documentProperties(*opened->ui, *opened->printer, name,
                                    platform::host::wholeRecord(info->devmode), record);
        !s.ok()) {
        return report(s);
    }
    // Without --set, nothing is stored and the command only reads.
    if (!changes.empty()) {
        for (const FieldChange& change : changes) {
            std::string error;
            if (!applyFieldChange(record, change, error)) return fail(error);
        }
        // The driver checks the changed record before it becomes the default.
        std::vector<uint8_t> checked;
        if (auto s = documentProperties(*opened->ui, *opened->printer, name, record, checked);
            !s.ok()) {
            return report(s);
        }
        // The driver's checked record, not the edited one, is stored and printed, so any
        // adjustment the driver made appears in the output.
        record = std::move(checked);
        auto s = platform::host::storeDefaultSettings(opened->printer->store(),
                                                      opened->printer->id(), record);
        if (!s.ok()) return report(s);
    }
    // Fields that do not fit the record are skipped without a line.
    for (const RecordField& f : recordFields()) {
        if (const auto text = fieldText(record, f)) {
            std::printf("%.*s\t%s\n", int(f.name.size()), f.name.data(), text->c_str());
        }
    }
    // The flush result reports a write failure to stdout that printf alone would not show.
    return std::fflush(stdout) == 0 ? kExitOk : fail("cannot write the settings out");
}

int convertDevmode(const Arguments& args, const fs::path& root) {
    // --out is checked before --in is read or the printer is opened.
    if (!args.has("--out")) return usageError("--out is needed");
    std::vector<uint8_t> input;
    if (args.has("--in")) {
        auto bytes = platform::readWholeFile(args.value("--in"), platform::host::kMaxDevmodeBytes);
        if (!bytes) return fail("cannot read " + args.value("--in"));
        input = std::move(*bytes);
        const auto declared = platform::host::declaredRecordSize(input);
        // The record must declare a size no larger than the bytes held. For example, a 200-byte
        // file that declares 220 bytes is refused.
        if (!declared || *declared > input.size()) {
            return fail(args.value("--in") + " is no whole settings record: it declares " +
                        (declared ? std::to_string(*declared) + " bytes" : "no size") +
                        " and holds " + std::to_string(input.size()));
        }
    }
    auto opened = openWithInterface(root, args.positional[0]);
    if (!opened) return kExitFailure;
    std::u16string name = platform::fromAnsi(args.positional[0]);
    auto* printerName = reinterpret_cast<LPWSTR>(name.data());
    // The driver's default record first: its dmSize and dmDriverExtra are the layout a
    // conversion writes.
    LONG needed = 0;
    // With no output buffer, this call only reports the size needed. Its return value is not used;
    // only needed is checked.
    opened->ui->convertDevMode(printerName, nullptr, nullptr, &needed, CDM_DRIVER_DEFAULT);
    if (needed <= 0 || static_cast<std::size_t>(needed) > platform::host::kMaxDevmodeBytes) {
        return fail("the driver gave no size for its settings record");
    }
    std::vector<uint8_t> output(static_cast<std::size_t>(needed), 0);
    auto* out = reinterpret_cast<DEVMODEW*>(output.data());
    // The driver's default record is written first, so a conversion overwrites a buffer that
    // already has the driver's dmSize and dmDriverExtra.
    bool done = opened->ui->convertDevMode(printerName, nullptr, out, &needed, CDM_DRIVER_DEFAULT);
    if (done && !input.empty()) {
        // needed is reset to the buffer size because the call both reads it as the room available
        // and writes the size used.
        needed = static_cast<LONG>(output.size());
        done = opened->ui->convertDevMode(printerName, reinterpret_cast<DEVMODEW*>(input.data()),
                                          out, &needed, CDM_CONVERT);
    }
    if (!done) return fail("the driver could not convert the settings record");
    // The output is trimmed when the driver reports fewer bytes than the buffer holds; it never
    // grows.
    output.resize(std::min(output.size(), static_cast<std::size_t>(needed)));
    const std::string file = args.value("--out");
    platform::File written = platform::File::openNative(file, platform::FileMode::WriteReplace);
    // close is checked as well as write, so a failure reported only on close is still caught.
    if (!written.isOpen() || !written.write(output.data(), output.size()) || !written.close()) {
        return fail("cannot write " + file + ": " + written.errorText());
    }
    std::printf("%zu bytes written to %s\n", output.size(), file.c_str());
    return kExitOk;
}

// --set takes a value and may be given more than once, which defaults reads with values().
constexpr OptionSpec kDefaultsOptions[] = {{"--set", true, true}};
constexpr OptionSpec kConvertOptions[] = {{"--in", true}, {"--out", true}};

constexpr Command kCommands[] = {
    {"defaults", "PRINTER [--set FIELD=VALUE]...",
     "Shows the printer's default settings record, one field a line, as its interface library\n"
     "makes it. --set changes a field (as vemprint --set does); the driver checks the changed\n"
     "record and it becomes the printer's default.",
     kDefaultsOptions, 1, 1, defaults},
    {"convert-devmode", "PRINTER --out FILE [--in FILE]",
     "Writes to --out the settings record the driver converts --in to, or without --in the\n"
     "driver's default record (DrvConvertDevMode).",
     kConvertOptions, 1, 1, convertDevmode},
};

}  // namespace

std::span<const Command> settingsCommands() {
    return kCommands;
}

}  // namespace vem::spool
