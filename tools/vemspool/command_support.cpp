// What the commands of vemspool share: opening the store and printers, reporting, printing.
#include "platform/text.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

using platform::host::Status;

// On failure the reason goes to standard error through fail() and a null store is returned, so the
// caller only has to test it.
std::unique_ptr<platform::host::Store> openStore(const std::filesystem::path& root,
                                                 platform::host::StoreOpening opening) {
    Status status;
    auto store = platform::host::Store::open(root, status, opening);
    if (!store) fail(status.message());
    return store;
}

// The status message from nameFromUtf8 already names `what`, so it is reported as it stands.
std::optional<std::u16string> nameArgument(std::string_view text, std::string_view what) {
    std::u16string name;
    if (Status s = platform::host::nameFromUtf8(text, what, name); !s.ok()) {
        fail(s.message());
        return std::nullopt;
    }
    return name;
}

// Both ways to fail, a bad name or a printer that cannot be opened, are reported here; the caller
// just returns kExitFailure on null.
std::unique_ptr<platform::host::HostPrinter> openNamedPrinter(const std::filesystem::path& root,
                                                              std::string_view name) {
    const auto printerName = nameArgument(name, "the printer name");
    if (!printerName) return nullptr;
    Status status;
    auto printer = platform::host::openHostPrinter(root, *printerName, status);
    if (!printer) fail(status.message());
    return printer;
}

int report(const Status& status) {
    return status.ok() ? kExitOk : fail(status.message());
}

// Only bytes below 0x20 and DEL are replaced, so bytes of 0x80 and above, and with them UTF-8
// sequences, pass through unchanged: "a\tb" becomes "a?b".
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

std::string absoluteTarget(std::string_view port) {
    const bool relativePath = port.find('/') != std::string_view::npos && !port.starts_with("/") &&
                              !port.starts_with("socket://");
    return relativePath ? std::filesystem::absolute(port).lexically_normal().string()
                        : std::string(port);
}

}  // namespace vem::spool
