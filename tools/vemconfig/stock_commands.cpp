// Paper stocks: list, new, edit, rename and delete, through the Page Setup page's Edit Paper
// dialog and its stock operations.
#include <iostream>

#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "tools/vemconfig/commands.h"
#include "ui/pages/edit_paper.h"
#include "ui/pages/page_setup.h"
#include "ui/pages/page_strings.h"
#include "ui/ui_strings.h"

namespace vem::config {

namespace {

// The stock list control is built with the printer's measure unit. The current paper's name
// selects an item, and that item is marked with "*".
int listStocks(Session& s, const Arguments&) {
    const auto stocks = printerStocks(s.view());
    const ListControl list = stockList(stocks, s.unit(), textView(s.context->currentPaper.name));
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        std::cout << (int(i) == list.selected ? "* " : "  ") << narrow(list.items[i].text) << '\n';
    }
    return kExitOk;
}

bool stocksLocked(Session& s) {
    // Editing and deleting stocks are both refused while this lock bit is set in the stored
    // properties.
    return (s.context->properties.ppFlags & kLockDriverSettings) != 0;
}

// Opens Edit Paper for `opened`, applies the options and presses OK.
int editStock(Session& s, std::u16string_view opened, const Arguments& args,
              std::optional<std::u16string_view> newName) {
    // The lock is checked before the dialog is built, so a locked printer changes nothing.
    if (stocksLocked(s)) return fail("the driver settings are locked");
    // An empty `opened` name makes the dialog start a new stock (see `newStock`).
    EditPaperDialog dialog(opened, printerStocks(s.view()), s.context->deviceData, s.unit());
    EditPaperControls& c = dialog.controls();
    if (newName) {
        // A stock whose name the dialog keeps fixed refuses any new name rather than ignoring it.
        if (!c.nameEditable) return fail("the custom paper USER keeps its name");
        c.name = *newName;
    }
    for (auto [option, field] : {std::pair{"width", &c.width}, std::pair{"length", &c.length}}) {
        if (const auto v = args.value(option)) {
            // The user's length is turned into the text the edit would hold. With millimetres as
            // the unit, "4cm" becomes "40.000", and a bare "40" stays "40".
            const auto text = lengthOption(*v, s.unit());
            if (!text)
                return usage("--" + std::string(option) + " is no length: " + std::string(*v));
            *field = *text;
        }
    }
    StockSheet sheet = stockSheetOf(*s.context);
    SheetStockStore store(sheet);
    // `accept` stores the stock through the sheet and returns the saved name, or nothing on
    // failure.
    const auto saved = dialog.accept(store);
    if (!saved) return fail(narrow(loadUiString(text_id::kSavePaperFailed)));
    std::cout << "saved " << narrow(*saved) << '\n';
    return kExitOk;
}

int newStock(Session& s, const Arguments& a) {
    // A new stock must get both sizes, since there is no existing stock to take them from.
    if (!a.value("width") || !a.value("length"))
        return usage("stock-new needs --width and --length");
    return editStock(s, u"", a, widen(a.positional[0]));
}

int changeStock(Session& s, const Arguments& a) {
    const std::u16string name = widen(a.positional[0]);
    if (!FindStockByName(*s.context->printer, name)) return fail("no stock " + a.positional[0]);
    const auto newName = a.value("name");
    // Without `--name`, the stock keeps its name and only the given sizes change.
    return editStock(s, name, a, newName ? std::optional(widen(*newName)) : std::nullopt);
}

int renameStock(Session& s, const Arguments& a) {
    const std::u16string name = widen(a.positional[0]);
    if (!FindStockByName(*s.context->printer, name)) return fail("no stock " + a.positional[0]);
    // The second positional is the new name; any `--width` or `--length` options are applied as
    // well.
    return editStock(s, name, a, widen(a.positional[1]));
}

int deleteStock(Session& s, const Arguments& a) {
    const std::u16string name = widen(a.positional[0]);
    // The checks run in this order: the lock, then the protected USER paper, then existence. Only
    // after all three is `DeleteStock` called.
    if (stocksLocked(s)) return fail("the driver settings are locked");
    if (name == u"USER") return fail("the custom paper USER cannot be removed");
    if (!FindStockByName(*s.context->printer, name)) return fail("no stock " + a.positional[0]);
    StockSheet sheet = stockSheetOf(*s.context);
    if (!DeleteStock(sheet, name))
        return fail("Failed to remove paper \"" + a.positional[0] + "\".");
    return kExitOk;
}

// The positional counts given here are checked by the dispatcher before these handlers run.
constexpr Command kCommands[] = {
    {"stocks", "", "Lists the printer's paper stocks (* marks the current paper).", 0, 0,
     listStocks},
    {"stock-new", "NAME --width LENGTH --length LENGTH",
     "Adds a gap-label stock (a stock of that name is replaced). LENGTH: 40, 40mm, 4cm, 1.5in;\n"
     "a bare number is in the printer's measure unit.",
     1, 1, newStock},
    {"stock-edit", "NAME [--width LENGTH] [--length LENGTH] [--name NEW]",
     "Edits a stock as the Edit Paper dialog does: a new name moves it, onto another stock's\n"
     "name overwrites that one; sizes below the model's minimum label size are raised to it.",
     1, 1, changeStock},
    {"stock-rename", "NAME NEW", "Renames a stock (as stock-edit --name).", 2, 2, renameStock},
    {"stock-delete", "NAME", "Removes a stock.", 1, 1, deleteStock},
};

}  // namespace

std::span<const Command> stockCommands() {
    return kCommands;
}

}  // namespace vem::config
