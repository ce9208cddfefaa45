// What the pages work on: the parts of the sheet's working record they read and change. The
// sheet host owns the record; a view only refers to it.
#pragma once

#include "settings/device_data.h"
#include "settings/devmode.h"
#include "settings/paper_stock.h"
#include "settings/printer_properties.h"

namespace vem {

namespace platform {
class Printer;
}

struct SheetView {
    Devmode& settings;
    InstalledPaper& currentPaper;
    PrinterProperties& properties;
    DeviceData& deviceData;
    platform::Printer* printer = nullptr;  // not owned; none when the sheet has no printer
};

// A view of any record that has the sheet's fields under their usual names.
template <typename Context>
SheetView sheetViewOf(Context& context, platform::Printer* printer) {
    return SheetView{context.settings, context.currentPaper, context.properties, context.deviceData,
                     printer};
}

}  // namespace vem
