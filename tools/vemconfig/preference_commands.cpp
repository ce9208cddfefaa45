// Printing preferences: the document pages (Page Setup, Graphics, WaterMark, point-of-sale
// printer settings) edited through their page logic and applied as the sheet host applies them.
#include <algorithm>
#include <iostream>
#include <set>

#include "settings/field_info.h"
#include "settings/paper_stock_edit.h"
#include "settings/text.h"
#include "tools/vemconfig/commands.h"
#include "ui/pages/document_pages.h"
#include "ui/pages/page_setup.h"

namespace vem::config {

namespace {

// The page controls over one WorkingSettings. Members are built in declaration order, so working
// exists before pageSetup is made over it.
struct Pages {
    WorkingSettings working;
    PageSetupPage pageSetup;
    GraphicsControls graphics;
    WatermarkControls watermark;
    PosControls pos;

    explicit Pages(Session& s) : pageSetup(s.view(), working) {
        pageSetup.setReady();
        graphics = graphicsControls(working);
        watermark = watermarkControls(working);
        // The point-of-sale values are loaded from the session's settings into working before
        // posControls reads them. The graphics and watermark controls read working as it stands
        // once Page Setup is ready.
        loadPosSettings(working, s.context->settings);
        pos = posControls(working);
    }
};

// Pairs an option's text with the list index it selects.
struct NamedValue {
    std::string_view name;
    int value;
};

// The option's degrees map to the index in the direction list.
constexpr NamedValue kDirections[] = {{"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}};

// A linear search of the table by exact text; nothing for a name that is not in it.
template <std::size_t N>
std::optional<int> named(std::string_view text, const NamedValue (&table)[N]) {
    for (const NamedValue& v : table) {
        if (v.name == text) return v.value;
    }
    return std::nullopt;
}

// The value a name of the record field stands for, as vemprint --set takes it.
std::optional<int> fieldValueNamed(std::string_view field, std::string_view text) {
    // The field name must be one that findFieldInfo knows, since its result is dereferenced; every
    // caller here passes a fixed name.
    const auto v = valueOfName(*findFieldInfo(field), text);
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}

// The options of each list of the point-of-sale page and the record field it sets; a list's
// index is the field's value.
struct PosList {
    std::string_view option;
    // A pointer to the PosControls member that holds the list, so one table serves both setPos and
    // show.
    ListControl PosControls::*list;
    std::string_view field;
};
// Each entry's option must also be in kKnownOptions, or preferences rejects it before setPos ever
// sees it.
constexpr PosList kPosLists[] = {
    {"cash-drawer", &PosControls::cashDrawer, "cashDrawer"},
    {"cutter", &PosControls::cutter, "cutter"},
    {"alarm", &PosControls::alarm, "alarm"},
    {"top-logo-id", &PosControls::topLogoId, "topLogoId"},
    {"top-logo-size", &PosControls::topLogoSize, "topLogoSize"},
    {"top-logo-align", &PosControls::topLogoAlign, "topLogoAlign"},
    {"bottom-logo-id", &PosControls::bottomLogoId, "bottomLogoId"},
    {"bottom-logo-size", &PosControls::bottomLogoSize, "bottomLogoSize"},
    {"bottom-logo-align", &PosControls::bottomLogoAlign, "bottomLogoAlign"},
    {"feed-before", &PosControls::feedBeforeWhen, "feedBeforeWhen"},
    {"feed-after", &PosControls::feedAfterWhen, "feedAfterWhen"},
    {"paper-saving", &PosControls::paperSaving, "paperSaving"},
    {"pos-density", &PosControls::density, "printDensity"},
};

// Every "--name value" option is checked against this set before any edit. Flags such as --force
// are kept apart in Arguments and are not checked here.
const std::set<std::string_view> kKnownOptions = {"devmode",
                                                  "stock",
                                                  "direction",
                                                  "mirror",
                                                  "negative",
                                                  "horizontal-offset",
                                                  "vertical-offset",
                                                  "copies",
                                                  "scaling",
                                                  "print-width",
                                                  "speed",
                                                  "density",
                                                  "dither",
                                                  "brightness",
                                                  "contrast",
                                                  "low-res",
                                                  "watermark",
                                                  "watermark-file",
                                                  "watermark-brightness",
                                                  "watermark-scale",
                                                  "watermark-x",
                                                  "watermark-y",
                                                  "feed-before-mm",
                                                  "feed-after-mm",
                                                  "cash-drawer",
                                                  "cutter",
                                                  "alarm",
                                                  "top-logo-id",
                                                  "top-logo-size",
                                                  "top-logo-align",
                                                  "bottom-logo-id",
                                                  "bottom-logo-size",
                                                  "bottom-logo-align",
                                                  "feed-before",
                                                  "feed-after",
                                                  "paper-saving",
                                                  "pos-density"};

// An index, or for a list that sets a record field, the name of the field's value.
std::optional<int> selectIndex(ListControl& list, std::string_view text,
                               std::string_view field = {}) {
    // A number must lie in 0..size-1, so an empty list accepts none. Only text that is no such
    // number is tried as a value name, and that value must also be below the list's size. For
    // example, on a three-item list "2" selects 2, and a name whose field value is 1 selects 1.
    auto n = parseNumber(text, 0, long(list.items.size()) - 1);
    if (const auto named = field.empty() ? std::nullopt : fieldValueNamed(field, text);
        !n && named && *named < int(list.items.size())) {
        n = *named;
    }
    // The list changes only on success; the chosen index is also returned.
    if (n) list.selected = int(*n);
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

// Every option sets a control as a user would; the first bad value ends with its message.
std::optional<std::string> setPageSetup(Session& s, Pages& p, const Arguments& a) {
    PageSetupControls& c = p.pageSetup.controls();
    // Stock is handled first, and updateStockDependent runs before the options below write their
    // own values.
    if (const auto v = a.value("stock")) {
        if (!c.stockEditable) return "the driver settings are locked";
        const auto& items = c.stock.items;
        // A name must match an item exactly after widening.
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const ListItem& i) { return i.name == widen(*v); });
        if (it == items.end()) return "no stock " + std::string(*v);
        // The selected index is the item's position in the stock list.
        c.stock.selected = int(it - items.begin());
        p.pageSetup.updateStockDependent();
    }
    // Only the four degree texts are accepted; "45" or "90deg" fails.
    if (const auto v = a.value("direction")) {
        const auto d = named(*v, kDirections);
        if (!d) return "--direction is 0, 90, 180 or 270";
        c.direction.selected = *d;
    }
    // Mirror and negative take on/off, 1/0 or yes/no through parseSwitch.
    for (auto [name, box] : {std::pair{"mirror", &c.mirror}, std::pair{"negative", &c.negative}}) {
        if (const auto v = a.value(name)) {
            const auto on = parseSwitch(*v);
            if (!on) return "--" + std::string(name) + " is on or off";
            *box = *on;
        }
    }
    for (auto [name, edit] : {std::pair{"horizontal-offset", &c.horizontalOffset},
                              std::pair{"vertical-offset", &c.verticalOffset},
                              std::pair{"print-width", &c.printWidth}}) {
        if (const auto v = a.value(name)) {
            // Lengths are read in the session's unit and stored as the edit's text.
            const auto text = lengthOption(*v, s.unit());
            if (!text) return "--" + std::string(name) + " is no length";
            *edit = *text;
        }
    }
    // Copies are taken as typed; clampOffsets and clampCopies then run only after all offsets and
    // the copies are written.
    if (const auto v = a.value("copies")) c.copies = widen(*v);
    p.pageSetup.clampOffsets();
    p.pageSetup.clampCopies();
    if (const auto v = a.value("scaling")) {
        // The value of the scalingMode field doubles as the index into the scaling list.
        const auto m = fieldValueNamed("scalingMode", *v);
        if (!m) return "--scaling is none, fit, width, shrink or crop";
        c.scaling.selected = *m;
    }
    if (const auto v = a.value("speed")) {
        const auto& items = c.speed.items;
        // A speed matches the decimal text of an item's data, so "300" finds the item whose data
        // is 300, while "0300" finds none.
        const auto it = std::find_if(items.begin(), items.end(), [&](const ListItem& i) {
            return std::to_string(i.data) == *v;
        });
        if (it == items.end()) return "--speed is 0 or one of the model's speeds (0.01 in/s)";
        c.speed.selected = int(it - items.begin());
    }
    // Density is chosen by index only, with no value names.
    if (const auto v = a.value("density"); v && !selectIndex(c.density, *v)) {
        return "--density is 0 (the printer's) to " + std::to_string(c.density.items.size() - 1);
    }
    return std::nullopt;
}

// Leaves field unchanged when the option is absent. Both bounds are inclusive: --watermark-scale
// 101 yields "--watermark-scale is 0 to 100".
std::optional<std::string> setRange(const Arguments& a, std::string_view name, int low, int high,
                                    int& field) {
    if (const auto v = a.value(name)) {
        const auto n = parseNumber(*v, low, high);
        if (!n)
            return "--" + std::string(name) + " is " + std::to_string(low) + " to " +
                   std::to_string(high);
        field = int(*n);
    }
    return std::nullopt;
}

std::optional<std::string> setGraphicsAndWatermark(Pages& p, const Arguments& a) {
    if (const auto v = a.value("dither")) {
        const auto m = fieldValueNamed("ditherMethod", *v);
        // The page has a button for each method but the ordered one and the second
        // Floyd-Steinberg.
        if (!m || !ditherRadioOf(uint32_t(*m)))
            return "--dither is none, adaptive, floyd-steinberg, burkes, stucki, jarvis, "
                   "sierra or stevenson-arce";
        // The radio button is taken from the method once the check above has found it nonzero.
        p.graphics.checkedRadio = ditherRadioOf(uint32_t(*m));
    }
    // Slider positions run 0..200 with 100 as zero, so --brightness -30 puts the slider at 70.
    // Both values are checked before either position is written.
    int brightness = p.graphics.brightnessPosition - 100,
        contrast = p.graphics.contrastPosition - 100;
    if (auto e = setRange(a, "brightness", -100, 100, brightness)) return e;
    if (auto e = setRange(a, "contrast", -100, 100, contrast)) return e;
    p.graphics.brightnessPosition = brightness + 100;
    p.graphics.contrastPosition = contrast + 100;
    for (auto [name, box] : {std::pair{"low-res", &p.graphics.lowResEnhance},
                             std::pair{"watermark", &p.watermark.enabled}}) {
        if (const auto v = a.value(name)) {
            const auto on = parseSwitch(*v);
            if (!on) return "--" + std::string(name) + " is on or off";
            *box = *on;
        }
    }
    if (const auto v = a.value("watermark-file")) p.watermark.path = widen(*v);
    // Watermark ranges write straight into the controls. An error part way through returns before
    // anything is stored, since preferences then exits.
    WatermarkControls& w = p.watermark;
    if (auto e = setRange(a, "watermark-brightness", 0, 255, w.brightness)) return e;
    if (auto e = setRange(a, "watermark-scale", 0, 100, w.scale)) return e;
    if (auto e = setRange(a, "watermark-x", 0, 100, w.horizontal)) return e;
    if (auto e = setRange(a, "watermark-y", 0, 100, w.vertical)) return e;
    // Only here do the graphics and watermark controls copy their values into working.
    readGraphicsControls(p.graphics, p.working);
    readWatermarkControls(p.watermark, p.working);
    return std::nullopt;
}

std::optional<std::string> setPos(Pages& p, const Arguments& a) {
    for (const PosList& l : kPosLists) {
        // The member pointer picks this entry's list out of the page's controls.
        ListControl& list = p.pos.*l.list;
        if (const auto v = a.value(l.option); v && !selectIndex(list, *v, l.field)) {
            // The message also lists the value names when the field has any.
            const std::string names = valueNamesText(*findFieldInfo(l.field));
            return "--" + std::string(l.option) + " is 0 to " +
                   std::to_string(list.items.size() - 1) + (names.empty() ? "" : " or " + names);
        }
    }
    if (const auto v = a.value("feed-before-mm")) p.pos.feedBeforeDistance = widen(*v);
    if (const auto v = a.value("feed-after-mm")) p.pos.feedAfterDistance = widen(*v);
    // Feed distances are taken as typed and clamped before readPosControls copies every
    // point-of-sale control into working.
    clampFeedAmounts(p.pos);
    readPosControls(p.pos, p.working);
    return std::nullopt;
}

void show(Session& s, const Pages& p) {
    const WorkingSettings& w = p.working;
    // controls() is called on a non-const page, hence the const_cast; show only reads.
    const PageSetupControls& c = const_cast<Pages&>(p).pageSetup.controls();
    // A list with no selection prints "-".
    const auto text = [](const ListControl& l) {
        return l.selection() ? narrow(l.selection()->text) : std::string("-");
    };
    // Values come from working, while list texts come from the controls. Offsets are written with
    // the session's unit and its name.
    std::cout << "stock: " << narrow(textView(w.stockName)) << "\n"
              << "direction: " << text(c.direction) << "\n"
              << "mirror: " << ((w.optionFlags & kOptionMirror) ? "on" : "off") << "\n"
              << "negative: " << ((w.optionFlags & kOptionNegative) ? "on" : "off") << "\n"
              << "horizontal offset: " << narrow(formatLength(w.horizontalOffset, s.unit())) << ' '
              << narrow(unitName(s.unit())) << "\n"
              << "vertical offset: " << narrow(formatLength(w.verticalOffset, s.unit())) << ' '
              << narrow(unitName(s.unit())) << "\n"
              << "copies: " << w.copies << "\n"
              << "scaling: " << text(c.scaling) << "\n"
              << "print width: " << narrow(formatLengthTwoDecimals(w.printWidth, s.unit())) << "\n"
              << "speed: " << text(c.speed) << "\n"
              << "dither method: " << w.ditherMethod << "\n"
              << "brightness: " << w.brightness << "\ncontrast: " << w.contrast << "\n"
              << "low resolution enhancement: " << (w.lowResEnhance ? "on" : "off") << "\n"
              << "watermark: " << ((w.optionFlags & kOptionWatermark) ? "on" : "off") << ' '
              << narrow(textView(w.watermarkPath)) << " brightness " << w.watermarkBrightness
              << " scale " << w.watermarkScale << " x " << w.watermarkX << " y " << w.watermarkY
              << "\n";
    // Each point-of-sale list prints under its option name, in table order.
    for (const PosList& l : kPosLists) std::cout << l.option << ": " << text(p.pos.*l.list) << "\n";
    std::cout << "feed before: " << w.feedBeforeDistance
              << " mm\nfeed after: " << w.feedAfterDistance << " mm\n";
}

int preferences(Session& s, const Arguments& a) {
    // An unknown option fails with the usage status before any page is built.
    for (const auto& [name, value] : a.values) {
        if (!kKnownOptions.contains(name)) return usage("unknown option --" + name);
    }
    // Any option besides --devmode counts as an edit; --devmode alone only shows the preferences.
    const bool edits = a.values.size() > (a.value("devmode") ? 1u : 0u);
    if (edits && !a.value("devmode")) return usage("edits need --devmode FILE to keep them in");
    Pages pages(s);
    // Without edits nothing is applied or written, and the preferences are only shown.
    if (edits) {
        if (auto e = setPageSetup(s, pages, a)) return usage(*e);
        if (auto e = setGraphicsAndWatermark(pages, a)) return usage(*e);
        if (auto e = setPos(pages, a)) return usage(*e);
        // Apply as the sheet does: the pages store their values, then the stock is selected and
        // the settings are copied out.
        pages.pageSetup.apply();
        // Copies the point-of-sale values from working back into the session's settings, the
        // counterpart of loadPosSettings in Pages.
        storePosSettings(pages.working, s.context->settings);
        // The sheet is built from the context only after both stores.
        StockSheet sheet = stockSheetOf(*s.context);
        SelectStock(sheet);
        // A failed write returns the failure status and skips show.
        if (!writeSettings(s, std::string(*a.value("devmode")))) {
            return fail("cannot write " + std::string(*a.value("devmode")));
        }
    }
    show(s, pages);
    return kExitOk;
}

// minPositional and maxPositional are 0, so prefs takes no positional arguments.
constexpr Command kCommands[] = {
    {"prefs", "[--devmode FILE] [OPTION VALUE]...",
     "Shows the printing preferences; with options, sets them as the document pages do and keeps\n"
     "the settings record in FILE (read first when it exists; vemprint --devmode FILE prints\n"
     "with it). Page Setup: --stock NAME, --direction 0|90|180|270, --mirror on|off,\n"
     "--negative on|off, --horizontal-offset LENGTH, --vertical-offset LENGTH, --copies N,\n"
     "--scaling none|fit|width|shrink|crop, --print-width LENGTH, --speed N (0.01 in/s),\n"
     "--density N. Graphics: --dither none|adaptive|floyd-steinberg|burkes|stucki|jarvis|sierra|\n"
     "stevenson-arce, --brightness N, --contrast N (-100..100), --low-res on|off. WaterMark:\n"
     "--watermark on|off, --watermark-file PATH, --watermark-brightness 0..255,\n"
     "--watermark-scale, --watermark-x, --watermark-y 0..100. Printer settings (list indexes):\n"
     "--cash-drawer, --cutter, --alarm, --top-logo-id, --top-logo-size, --top-logo-align,\n"
     "--bottom-logo-id, --bottom-logo-size, --bottom-logo-align, --feed-before, --feed-after,\n"
     "--paper-saving, --pos-density, each also by the names vemprint --set takes (--cutter\n"
     "per-job); --feed-before-mm, --feed-after-mm 0..100.",
     0, 0, preferences},
};

}  // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const Command> preferenceCommands() {
    return kCommands;
}

}  // namespace vem::config
