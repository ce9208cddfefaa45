// The Printer settings page without its window: recording options, the log folder and measure
// unit, and the recorded print-code files (list, resend, delete).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/printer_properties.h"
#include "ui/pages/page_lists.h"

namespace vem {

namespace platform {
class Printer;
}

struct PrinterPageControls {
    bool recordPrinterCode = false;  // 1009
    bool lockSettings = false;       // 1012
    ListControl unit;                // 1082
    std::u16string logFolder;        // 1031
};

// The folder a printer's print codes go to when none is stored: "C:\Printer Log\<name>", the
// printer name made one safe folder name.
std::u16string defaultLogFolder(std::u16string_view printerName);

class PrinterPage {
  public:
    // Reads the properties into `properties` and fills the controls; an empty folder becomes the
    // default one (in `properties`, stored only at apply).
    PrinterPage(platform::Printer& printer, PrinterProperties& properties,
                std::u16string_view printerName);

    PrinterPageControls& controls() { return controls_; }
    bool changed() const;
    // The controls into the properties, stored as printer data; false when the printer did not
    // store them (the page itself does not report it).
    bool apply();

  private:
    platform::Printer& printer_;
    PrinterProperties& properties_;
    PrinterPageControls controls_;
};

// The recorded files of a folder ("*.prt"), by name, sorted; empty for a missing folder.
std::vector<std::u16string> recordedFiles(std::u16string_view folder);
// Deletes one recorded file of the folder; a name that is not a plain file name is refused.
bool deleteRecordedFile(std::u16string_view folder, std::u16string_view name);
// Deletes every recorded file; the number deleted.
std::size_t deleteRecordedFiles(std::u16string_view folder);

// The largest page a recorded file is resent in.
inline constexpr std::size_t kSendChunkBytes = 204798;

// Sends the file unchanged as one RAW document named by its path, one page per chunk. A started
// document is always ended. True only when every chunk was written and the document ended.
bool sendRecordedFile(platform::Printer& printer, std::u16string_view path);

// The folder and file name joined as the page joins them.
std::u16string recordedFilePath(std::u16string_view folder, std::u16string_view name);

}  // namespace vem
