// Parsing the command line of vemprint.
#include "tools/vemprint/command_line.h"

#include <string_view>

#include "settings/field_info.h"

namespace vem::print {

namespace {

// Stores the value of a single-use option; false when it was given before.
bool takeOnce(std::optional<std::string>& slot, std::string value) {
    // A slot already set counts as given, even if it holds an empty string: "--title= --title=x"
    // fails on the second one. The empty value itself is only refused later, in finish().
    if (slot) return false;
    slot = std::move(value);
    return true;
}

// Collects the options while parseCommandLine walks the arguments. option() takes each option that
// has a value, finish() checks the whole set once all arguments are read, and `error` holds the
// message of the first failure, which parseCommandLine copies out.
struct Parser {
    PrintOptions options;
    // These two stay raw text until finish(). options.printer is a plain string where empty means
    // "not given", so a -p given with an empty value must be told apart. The --fit text is only
    // mapped to Fit at the end.
    std::optional<std::string> printer, fit;
    std::string error;

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // One option with its value.
    bool option(std::string_view name, std::string value) {
        // --set may repeat, and each change is appended in the order given, so a later change to
        // the same field wins. On failure parseSetting has already written `error`, so fail() is
        // not needed. A note about a rounded length is kept only when there is one.
        if (name == "--set") {
            std::string note;
            auto change = parseSetting(value, error, note);
            if (!change) return false;
            options.changes.push_back(std::move(*change));
            if (!note.empty()) options.notes.push_back(std::move(note));
            return true;
        }
        // -n is checked as a whole number from 1 to 32767 ("0" or "40000" fail) and then becomes
        // the same change as --set dmCopies=VALUE. It is appended to `changes`, so its order among
        // the --set options decides which one wins. Like --set, -n has no single-use slot.
        if (name == "-n") {
            const auto copies = parseNumber(value);
            if (!copies || *copies < 1 || *copies > 32767) {
                return fail("-n takes a number of copies from 1 to 32767");
            }
            options.changes.push_back(*parseFieldChange("dmCopies=" + value, error));
            return true;
        }
        // Every other option fills one single-use slot. -p and --printer share a slot, so "-p a
        // --printer b" fails as a repeat.
        std::optional<std::string>* slot = nullptr;
        if (name == "--root") slot = &options.root;
        if (name == "-p" || name == "--printer") slot = &printer;
        if (name == "--devmode") slot = &options.devmodeFile;
        if (name == "--fit") slot = &fit;
        if (name == "--title") slot = &options.title;
        if (name == "--preview") slot = &options.preview;
        if (name == "--paper") slot = &options.paper;
        if (!slot) return fail("unknown option " + std::string(name));
        if (!takeOnce(*slot, std::move(value))) {
            return fail(std::string(name) + " is given more than once");
        }
        return true;
    }

    // Runs once after every argument has been read. With --help anywhere, none of these checks
    // apply, so "vemprint --help" with no file succeeds. Empty values ("--root=" or an empty next
    // argument) are stored by takeOnce and refused only here.
    bool finish() {
        if (options.help) return true;
        if (printer && printer->empty()) return fail("-p needs a printer name");
        if (printer) options.printer = *printer;
        // With no --fit, or "--fit page", the default Fit::Page stays. Any text other than page,
        // width or none fails.
        if (fit && *fit == "none")
            options.fit = Fit::None;
        else if (fit && *fit == "width")
            options.fit = Fit::Width;
        else if (fit && *fit != "page")
            return fail("--fit takes page, width or none");
        if (options.root && options.root->empty()) return fail("--root needs a folder");
        if (options.devmodeFile && options.devmodeFile->empty()) {
            return fail("--devmode needs a file");
        }
        if (options.paper && options.paper->empty()) return fail("--paper needs a name or a size");
        if (options.preview && options.preview->empty()) return fail("--preview needs a file");
        // An empty file list is allowed only with --list-settings.
        if (options.files.empty() && !options.listSettings) return fail("no file to print");
        return true;
    }
};

// Tells parseCommandLine whether an option consumes a value. An option added to Parser::option
// must also be listed here, or it is reported as unknown before option() sees it.
bool takesValue(std::string_view name) {
    return name == "--set" || name == "-n" || name == "--root" || name == "-p" ||
           name == "--printer" || name == "--devmode" || name == "--fit" || name == "--title" ||
           name == "--paper" || name == "--preview";
}

}  // namespace

std::optional<PrintOptions> parseCommandLine(std::span<char* const> args, std::string& error) {
    Parser p;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // After "--", a lone "-" (standard input), or any argument not starting with "-" is a
        // file. Files keep their order on the command line.
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            p.options.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            p.options.help = true;
            continue;
        }
        if (arg == "--list-settings") {
            p.options.listSettings = true;
            continue;
        }
        // Only long options may carry "=value": "--fit=width" gives name "--fit" and value
        // "width". "-n=3" is not split, so its name is "-n=3", which takesValue rejects; short
        // options take the next argument, as in "-n 3".
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        // The flags that take no value were handled above, so any other name that takes no value
        // is unknown.
        if (!takesValue(name)) {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        // Parsing stops at the first bad option, so later arguments are never looked at.
        if (!p.option(name, std::move(value))) {
            error = p.error;
            return std::nullopt;
        }
    }
    // The whole-line checks run only once every option has parsed.
    if (!p.finish()) {
        error = p.error;
        return std::nullopt;
    }
    return std::move(p.options);
}

const char* usageText() {
    return "usage: vemprint [--root DIR] [-p PRINTER] [-n COPIES] [--set FIELD=VALUE]...\n"
           "                [--paper PAPER] [--devmode FILE] [--fit page|width|none]\n"
           "                [--title TEXT] [--preview OUT.png] FILE...\n"
           "       vemprint [--root DIR] [-p PRINTER] --list-settings [--set ...] [--paper P]\n"
           "Prints PDF files and pictures (PNG, BMP, JPEG, GIF, PNM) on PRINTER of the host print\n"
           "system under DIR (default $VEM_ROOT, else ${XDG_DATA_HOME:-$HOME/.local/share}/vem)\n"
           "through the printer's installed driver, all files as one job titled TEXT (default: "
           "the\n"
           "first file's name). FILE - is standard input. Without -p the job goes to $PRINTER,\n"
           "else $LPDEST, else the print system's default printer (vemspool set-default).\n\n"
           "  -n COPIES          prints COPIES copies (the same as --set dmCopies=COPIES)\n"
           "  --set FIELD=VALUE  changes one field of the job's settings record, which starts\n"
           "                     as the printer's default record: ditherMethod=stucki,\n"
           "                     cutter=per-job, languageIndex=zpl, caContrast=20,\n"
           "                     feedOffset=20mm, optionFlags=mirror+watermark,\n"
           "                     userCommands[1]=TEXT, ... Lengths take mm, cm, in, pt, um\n"
           "                     or dots (rounded to the field's unit, which is said); a bare\n"
           "                     number is in the field's unit, decimal or 0x hex. Values\n"
           "                     outside a field's range and fields the driver takes from\n"
           "                     elsewhere (printerType) are refused\n"
           "  --paper PAPER      prints on a stock of the printer by its name, or on a custom\n"
           "                     paper of a size: \"72mm x 210mm\", 58x200mm, 2x1in; a width\n"
           "                     alone (80mm) keeps the paper's length (on continuous paper:\n"
           "                     as long as the job)\n"
           "  --list-settings    lists every field with its value for a job on PRINTER (after\n"
           "                     --devmode, --paper and --set), unit, range, value names and\n"
           "                     meaning, and prints nothing\n"
           "  --devmode FILE     starts from the settings record in FILE instead\n"
           "  --fit page         fits each page into the paper (default): whole on a label, to\n"
           "                     the width on continuous paper, where a long page prints as one\n"
           "                     piece and a landscape PDF is turned to run along the paper;\n"
           "                     pictures within 8 dots of the width print pixel for pixel\n"
           "  --fit width        scales each page to the paper's width, even on labels\n"
           "  --fit none         places pictures pixel for pixel (PDF pages at the printer's\n"
           "                     resolution) at the top left\n"
           "  --preview OUT.png  also writes a picture of what was printed, read back from the\n"
           "                     bytes the printer got: every page or label on a paper strip\n\n"
           "Exit status: 0 when the job reached the printer's port, 1 when it failed (also when\n"
           "the driver sent nothing), 2 for a usage error or a setting the printer does not\n"
           "take.\n";
}

}  // namespace vem::print
