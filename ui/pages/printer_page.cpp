// The Printer settings page's logic and the recorded print-code files.
#include "ui/pages/printer_page.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/files.h"
#include "platform/printer.h"
#include "render/capture_file.h"
#include "settings/text.h"
#include "ui/pages/page_strings.h"

namespace vem {

namespace {

// Sets or clears only the bits in `bit` and leaves the other bits of `flags` as they were.
void setFlag(uint32_t& flags, uint32_t bit, bool on) {
    flags = on ? (flags | bit) : (flags & ~bit);
}

// Refuses an empty name, "." and "..", and any name with a backslash, slash or colon, so that
// joined to the folder it names an entry of that folder itself.
bool isPlainFileName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

// Only a regular file with the extension ".prt" counts. An error while checking the type reads as
// not a file.
bool isRecordedFile(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && entry.path().extension() == ".prt";
}

}  // namespace

std::u16string defaultLogFolder(std::u16string_view printerName) {
    return u"C:\\Printer Log\\" + safeFileName(printerName);
}

PrinterPage::PrinterPage(platform::Printer& printer, PrinterProperties& properties,
                         std::u16string_view printerName)
    : printer_(printer), properties_(properties) {
    ReadPrinterProperties(printer_, properties_);
    // Only the first character is tested for emptiness.
    if (properties_.logFolder[0] == 0) {
        copyText(properties_.logFolder, std::u16string_view(defaultLogFolder(printerName)));
    }
    // The controls start from the values just read, so changed() is false until one is edited.
    controls_.recordPrinterCode = (properties_.ppFlags & kRecordPrinterCode) != 0;
    controls_.lockSettings = (properties_.ppFlags & kLockDriverSettings) != 0;
    const uint32_t first = text_id::kFirstUnitName;
    // The three ids are the unit names in the order of the stored measure unit (0 mm, 1 cm, 2
    // inch), and the stored value selects its entry.
    controls_.unit = textList({first, first + 1, first + 2}, properties_.measureUnit);
    controls_.logFolder = std::u16string(textView(properties_.logFolder));
}

// Each control is compared with the property it came from. The folder is compared as text, so a
// default folder set by the constructor counts as no change.
bool PrinterPage::changed() const {
    return controls_.recordPrinterCode != ((properties_.ppFlags & kRecordPrinterCode) != 0) ||
           controls_.lockSettings != ((properties_.ppFlags & kLockDriverSettings) != 0) ||
           controls_.unit.selected != properties_.measureUnit ||
           controls_.logFolder != textView(properties_.logFolder);
}

bool PrinterPage::apply() {
    setFlag(properties_.ppFlags, kRecordPrinterCode, controls_.recordPrinterCode);
    setFlag(properties_.ppFlags, kLockDriverSettings, controls_.lockSettings);
    // A negative selection leaves the stored unit as it is.
    if (controls_.unit.selected >= 0) properties_.measureUnit = controls_.unit.selected;
    copyText(properties_.logFolder, std::u16string_view(controls_.logFolder));
    // The properties in memory are already updated when storing fails.
    return WritePrinterProperties(printer_, properties_).ok();
}

std::u16string recordedFilePath(std::u16string_view folder, std::u16string_view name) {
    return platform::joinPath(folder, name);
}

std::vector<std::u16string> recordedFiles(std::u16string_view folder) {
    std::vector<std::u16string> names;
    // An empty folder gives no names without touching the file system.
    if (folder.empty()) return names;
    std::error_code ec;
    // A folder that can't be opened, or an error while iterating, ends the listing with what was
    // collected so far.
    for (std::filesystem::directory_iterator it(platform::nativePath(folder), ec), end;
         !ec && it != end; it.increment(ec)) {
        if (isRecordedFile(*it)) names.push_back(it->path().filename().u16string());
    }
    // Sorted by code unit value, so the order is case-sensitive and ignores the locale.
    std::sort(names.begin(), names.end());
    return names;
}

bool deleteRecordedFile(std::u16string_view folder, std::u16string_view name) {
    // The name isn't checked for the ".prt" extension here.
    if (folder.empty() || !isPlainFileName(name)) return false;
    std::error_code ec;
    return std::filesystem::remove(platform::nativePath(recordedFilePath(folder, name)), ec);
}

std::size_t deleteRecordedFiles(std::u16string_view folder) {
    std::size_t n = 0;
    // Counts only the removals that succeed. A file that fails is skipped, and the others are
    // still tried.
    for (const auto& name : recordedFiles(folder)) n += deleteRecordedFile(folder, name) ? 1 : 0;
    return n;
}

bool sendRecordedFile(platform::Printer& printer, std::u16string_view path) {
    platform::File file = platform::File::open(path, platform::FileMode::Read);
    if (!file.isOpen()) return false;
    // A zero from startDoc means no document was started, so there is nothing to end.
    if (printer.startDoc(path, u"RAW") == 0) return false;
    auto buffer = std::make_unique<uint8_t[]>(kSendChunkBytes);
    bool ok = true;
    while (ok) {
        const auto n = file.read(buffer.get(), kSendChunkBytes);
        // A failed read (no value) marks failure, and a read of zero bytes is the end of the file.
        // A 500000-byte file goes as pages of 204798, 204798 and 90404 bytes.
        if (!n) ok = false;
        if (!n || *n == 0) break;
        uint32_t written = 0;
        // A short write counts as failure and ends the loop after this page.
        ok = printer.startPage() && printer.write(buffer.get(), uint32_t(*n), &written) &&
             written == *n;
        // endPage runs even when startPage or the write failed, and its result is folded into ok.
        ok = printer.endPage() && ok;
    }
    return printer.endDoc() && ok;
}

}  // namespace vem
