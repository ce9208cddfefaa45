// The property sheet host: the common property-sheet protocol both sheets share, the document and
// device sheets, and the apply step that writes the results back.
#pragma once

#include "ui/interface_types.h"
#include "ui/sheet_context.h"

namespace vem {

// The steps of the protocol both sheets share, by the info's reason. `parameter` is the sheet's
// own parameter at INIT (0 refuses the sheet) and the reason's record otherwise; `title` is the
// printer name the caller passed. Returns 1, or -1 for a refusal, an unknown reason or no
// context.
LONG SheetHostCommon(PROPSHEETUI_INFO& info, LPARAM parameter, SheetContext* context, LPWSTR title);

// The common sheet's callback: on "apply now", the pages store their values, the stock is
// selected and the settings go out to the caller's record.
LONG CALLBACK ApplySheet(PCPSUICBPARAM parameter);

// The document settings sheet; without an info record, the print system's size and copy requests
// of DocumentProperties. The device settings sheet.
LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);

}  // namespace vem
