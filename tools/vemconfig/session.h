// What every vemconfig command works on: the printer of the host print system, opened as the
// property sheets open it (its working record with settings, paper, properties and stocks), and
// the settings record a command reads and writes.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/pages/sheet_view.h"
#include "ui/pages/units.h"
#include "ui/sheet_context.h"

namespace vem::config {

struct Session {
    std::string printerName;
    std::vector<uint8_t>
        input;  // the record the settings start from (kept: the context refers to it)
    std::unique_ptr<SheetContext> context;

    SheetView view() { return sheetViewOf(*context, context->printer.get()); }
    MeasureUnit unit() const { return measureUnitOf(context->properties.measureUnit); }
};

// Opens the printer and builds its working record, merging the settings record of `devmodeFile`
// when given. Nothing, after reporting why, when the printer or its driver cannot be used.
std::unique_ptr<Session> openSession(std::string_view printerName,
                                     const std::optional<std::filesystem::path>& devmodeFile);

// The working record's settings in the layout of the record they started from (all 2968 bytes
// for a new one), written to `path` in one step.
bool writeSettings(Session& session, const std::filesystem::path& path);

// A length as the user gives it ("40", "40mm", "4cm", "1.5in"): the text the page's edit would
// hold in `unit`. A bare number is in `unit` already. Nothing for text that is no length.
std::optional<std::u16string> lengthOption(std::string_view text, MeasureUnit unit);

std::string narrow(std::u16string_view text);
std::u16string widen(std::string_view text);

}  // namespace vem::config
